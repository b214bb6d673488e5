#include "foundation/Error.h"
#include "localisation/L10n.h"
#include "localisation/Localization.h"
#include "localisation/StringInterpolation.h"

#include <gtest/gtest.h>

namespace sorvan {
namespace {

// The shared Localization of this test program, installed before any text is resolved, as
// the composition root does in the program.
class SharedLocalization : public ::testing::Environment {
public:
    void SetUp() override
    {
        ASSERT_TRUE(Localization::installShared(std::make_shared<Localization>(AppLanguage::simplifiedChinese)));
    }
};
const auto* const sharedLocalization = ::testing::AddGlobalTestEnvironment(new SharedLocalization);

class SampleError final : public Error {
public:
    QString domain() const override { return QStringLiteral("Sample"); }
    long long code() const override { return 1; }
    L10n::Message localizedDescription() const override { return L10n::message("", QStringLiteral("跟随系统")); }
};

TEST(L10nText, ResolvesInTheSharedLanguageInEffectAtEachCall)
{
    EXPECT_FALSE(Localization::installShared(std::make_shared<Localization>()));

    const L10n::Message followSystem(QStringLiteral("跟随系统"));
    const SampleError error;
    Localization::shared().setResolved(AppLanguage::english);
    EXPECT_EQ(L10n::text(followSystem), QStringLiteral("Follow System"));
    EXPECT_EQ(displayName(AppLanguage::system), QStringLiteral("Follow System"));
    // The description carries a ready text: it reads the same in every language.
    EXPECT_EQ(L10n::localizedDescription(error), QStringLiteral("跟随系统"));

    Localization::shared().setResolved(AppLanguage::simplifiedChinese);
    EXPECT_EQ(Localization::shared().resolved(), AppLanguage::simplifiedChinese);
    EXPECT_EQ(L10n::text(followSystem), QStringLiteral("跟随系统"));
    EXPECT_EQ(L10n::text(followSystem, AppLanguage::german), QStringLiteral("System folgen"));
}

} // namespace
} // namespace sorvan
