#include "localisation/testing/SimplifiedChineseEnvironment.h"

#include "localisation/Localization.h"

namespace sorvan::test {

void SimplifiedChineseEnvironment::SetUp()
{
    ASSERT_TRUE(Localization::installShared(std::make_shared<Localization>(AppLanguage::simplifiedChinese)));
}

} // namespace sorvan::test
