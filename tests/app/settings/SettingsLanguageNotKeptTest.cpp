// A language chosen while the preferences cannot be written holds for the run, and Settings
// says that it was not kept and why, until a later choice is written.
#include "SettingsTestSupport.h"

#include "app/settings/SettingsView.h"
#include "foundation/LogCapture.h"
#include "foundation/LogCategories.h"
#include "foundation/testing/FileSizeLimit.h"
#include "localisation/AppLanguage.h"
#include "localisation/L10n.h"
#include "localisation/Localization.h"
#include "localisation/StringInterpolation.h"
#include "localisation/controller/LanguageController.h"
#include "platform/NotificationCenter.h"
#include "platform/PreferredLanguages.h"
#include "platform/SettingsUserDefaults.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace sorvan::test {
namespace {

// The settings over the program's own preferences file, in a temporary folder.
class SettingsLanguageNotKept : public SettingsFixture {
protected:
    SettingsLanguageNotKept()
    {
        defaults = std::make_shared<platform::SettingsUserDefaults>(center, folder.filePath(QStringLiteral("prefs.ini")));
        languageController = LanguageController::create(
            sharedLocalization(), defaults,
            std::make_shared<platform::InMemoryPreferredLanguages>(QStringList{QStringLiteral("zh-Hans-CN")}), center);
        view = std::make_unique<SettingsView>(
            SettingsViewServices{defaults, languageController, accessibility, center, {}, QVariant(QStringLiteral("2.4"))});
        show(*view, views::Appearance::light);
    }

    // Chooses the language in the picker and waits for its write to end.
    void choose(AppLanguage language)
    {
        const auto position = std::find(allAppLanguages.begin(), allAppLanguages.end(), language);
        const int index = int(position - allAppLanguages.begin());
        view->languagePicker().setCurrentIndex(index);
        Q_EMIT view->languagePicker().activated(index);
        defaults->flush();
    }

    QTemporaryDir folder;
    std::unique_ptr<SettingsView> view;
};

TEST_F(SettingsLanguageNotKept, AChoiceMadeOnAFullDiskSaysItWasNotKeptUntilItIs)
{
    ASSERT_TRUE(folder.isValid());
    EXPECT_FALSE(view->languageNotKeptLabel().isVisible());
    const LogCapture log;
    {
        const testing::FileSizeLimit fullDisk(8);
        choose(AppLanguage::german);
    }
    loop.runUntilIdle();

    EXPECT_EQ(Localization::shared().resolved(), AppLanguage::german) << "in effect for the run";
    ASSERT_TRUE(view->languageNotKeptLabel().isVisible());
    EXPECT_EQ(view->languageNotKeptLabel().text(),
              L10n::text(L10n::Message(QStringLiteral(
                  "这个语言选择未能保存：磁盘已满或无法再存放更多文件。它只在 Sorvan 退出前有效；请释放一些磁盘空间或删除不需要的文件，然后再选择一次。"))));
    EXPECT_TRUE(view->languageNotKeptLabel().text().startsWith(QStringLiteral("Diese Sprachwahl")))
        << "in the language chosen";
    const QStringList lines = log.texts(lcSettings()).filter(QStringLiteral("event=preferencesNotSaved"));
    ASSERT_EQ(lines.size(), 1);
    EXPECT_TRUE(lines.front().contains(QString::fromLocal8Bit(std::strerror(EFBIG)))) << lines.front().toStdString();
    screenshot(*view, QStringLiteral("settings-language-not-kept"));

    choose(AppLanguage::german);
    loop.runUntilIdle();

    EXPECT_FALSE(view->languageNotKeptLabel().isVisible());
    EXPECT_EQ(platform::SettingsUserDefaults(nullptr, folder.filePath(QStringLiteral("prefs.ini")))
                  .string(LanguageController::appLanguageKey),
              QStringLiteral("de"));
}

// Preferences that link into a folder that is not there (a drive not connected): Settings names
// that folder and what to do, not only that the choice was not kept.
TEST_F(SettingsLanguageNotKept, AChoiceThroughALinkIntoAMissingFolderNamesTheFolder)
{
    ASSERT_TRUE(folder.isValid());
    const QString missing = folder.filePath(QStringLiteral("drive/Preferences"));
    ASSERT_TRUE(QFile::link(missing + QStringLiteral("/prefs.ini"), folder.filePath(QStringLiteral("prefs.ini"))));
    choose(AppLanguage::english);
    loop.runUntilIdle();

    ASSERT_TRUE(view->languageNotKeptLabel().isVisible());
    EXPECT_EQ(view->languageNotKeptLabel().text(),
              L10n::text(L10n::message("这个语言选择未能保存：偏好设置文件链接到的文件夹“", QDir::toNativeSeparators(missing),
                                       "”不存在，它也许在一个未连接的驱动器上。它只在 Sorvan 退出前有效；请连接该驱动器或修正这个链接，然后再选择一次。")));
    EXPECT_FALSE(QFileInfo::exists(missing)) << "nothing is made on the missing drive";
}

} // namespace
} // namespace sorvan::test
