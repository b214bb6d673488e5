#include "foundation/Error.h"
#include "localisation/Bundle.h"
#include "localisation/L10n.h"
#include "localisation/Localization.h"
#include "localisation/PluralRules.h"
#include "localisation/StringInterpolation.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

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

// A text with two numbers: the second counts windows, the first names a screen. The table
// also holds a form for one thing under the first number, as one left behind when the counting
// argument moved: only the argument the message says counts may ever choose a form.
TEST(L10nText, OnlyTheCountingArgumentChoosesTheFormForOneThing)
{
    QTemporaryDir directory;
    ASSERT_TRUE(directory.isValid());
    QFile table(directory.filePath(QStringLiteral("Localizable.strings")));
    ASSERT_TRUE(table.open(QIODevice::WriteOnly));
    table.write(R"("screen %1$@ shows %2$@" = "%2$@ windows on screen %1$@";
"screen %1$@ shows %2$@|one@1" = "left behind";
"screen %1$@ shows %2$@|one@2" = "%2$@ window on screen %1$@";
)");
    table.close();
    const std::shared_ptr<const L10n::Bundle> bundle = L10n::Bundle::open(directory.path());
    ASSERT_TRUE(bundle);

    struct Case {
        const char* name;
        std::optional<int> counting; // none: not a counted text
        int screen;
        int windows;
        AppLanguage language;
        const char* expected;
    };
    const Case cases[] = {
        {"many windows on screen 1", 1, 1, 2, AppLanguage::english, "2 windows on screen 1"},
        {"one window on screen 2", 1, 2, 1, AppLanguage::english, "1 window on screen 2"},
        {"one window on screen 1", 1, 1, 1, AppLanguage::english, "1 window on screen 1"},
        {"zero is one thing in French", 1, 3, 0, AppLanguage::french, "0 window on screen 3"},
        {"not counted", std::nullopt, 1, 1, AppLanguage::english, "1 windows on screen 1"},
        {"counting argument beyond the arguments", 2, 1, 1, AppLanguage::english, "1 windows on screen 1"},
        {"negative counting argument", -1, 1, 1, AppLanguage::english, "1 windows on screen 1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        L10n::Message message(QStringLiteral("screen %1$@ shows %2$@"),
                              {QString::number(c.screen), QString::number(c.windows)});
        if (c.counting)
            message = L10n::counted(message, *c.counting);
        EXPECT_EQ(L10n::text(message, c.language, bundle.get()).toStdString(), c.expected);
    }
}

} // namespace
} // namespace sorvan
