#include "foundation/Error.h"
#include "localisation/L10n.h"
#include "localisation/Localization.h"
#include "localisation/PluralRules.h"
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

// A counted text takes each language's form for its number: one thing, or any other number.
TEST(L10nText, ACountedTextTakesTheFormItsNumberCallsFor)
{
    struct Case {
        AppLanguage language;
        qint64 count;
        const char* expected;
    };
    const Case cases[] = {
        {AppLanguage::english, 1, "1 layout member"},
        {AppLanguage::english, 0, "0 layout members"},
        {AppLanguage::english, 2, "2 layout members"},
        {AppLanguage::german, 1, "1 Layout-Mitglied"},
        {AppLanguage::german, 11, "11 Layout-Mitglieder"},
        // Zero is one thing in French and Brazilian Portuguese, not in Spanish.
        {AppLanguage::french, 0, "0 membre de la disposition"},
        {AppLanguage::brazilianPortuguese, 0, "0 membro do layout"},
        {AppLanguage::spanish, 0, "0 miembros del diseño"},
        {AppLanguage::italian, 1, "1 membro del layout"},
        {AppLanguage::japanese, 1, "レイアウトメンバー 1 個"},
        {AppLanguage::simplifiedChinese, 1, "1 个布局成员"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(code(c.language).toStdString() + " " + std::to_string(c.count));
        const L10n::Message message = L10n::counted(L10n::message(c.count, " 个布局成员"), 0);
        EXPECT_EQ(L10n::text(message, c.language), QString::fromUtf8(c.expected));
    }
    // A text that is no number takes the form for any number.
    EXPECT_EQ(L10n::text(L10n::counted(L10n::message(QStringLiteral("1.0"), " 个布局成员"), 0), AppLanguage::english),
              QStringLiteral("1.0 layout members"));
    // Only the argument that counts picks the form.
    const auto arranged = [](qint64 placed, qint64 total) {
        return L10n::text(L10n::counted(L10n::message("本次已排列 ", placed, "/", total,
                                                      " 个成员；已执行的窗口保持实际状态。"),
                                        1),
                          AppLanguage::english);
    };
    EXPECT_TRUE(arranged(1, 2).startsWith(QStringLiteral("Arranged 1/2 members "))) << arranged(1, 2).toStdString();
    EXPECT_TRUE(arranged(0, 1).startsWith(QStringLiteral("Arranged 0/1 member "))) << arranged(0, 1).toStdString();
}

} // namespace
} // namespace sorvan
