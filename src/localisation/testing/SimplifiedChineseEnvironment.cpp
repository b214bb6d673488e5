#include "localisation/testing/SimplifiedChineseEnvironment.h"

#include "localisation/Localization.h"
#include "platform/InMemoryUserDefaults.h"
#include "platform/PreferredLanguages.h"

namespace sorvan::test {

void SimplifiedChineseEnvironment::SetUp()
{
    ASSERT_TRUE(Localization::installShared(Localization::create(
        std::make_shared<platform::InMemoryUserDefaults>(),
        std::make_shared<platform::InMemoryPreferredLanguages>(QStringList{QStringLiteral("zh-Hans-CN")}), nullptr)));
}

} // namespace sorvan::test
