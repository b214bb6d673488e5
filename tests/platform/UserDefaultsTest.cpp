#include "foundation/testing/FileSizeLimit.h"
#include "platform/InMemoryUserDefaults.h"
#include "platform/NotificationCenter.h"
#include "platform/SettingsUserDefaults.h"

#include <asio/io_context.hpp>
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <functional>

#include <sys/stat.h>

namespace sorvan::platform {
namespace {

struct Store {
    const char* name;
    std::function<std::shared_ptr<UserDefaults>(std::shared_ptr<NotificationCenter>, const QString& directory)> make;
};

class UserDefaultsTest : public ::testing::TestWithParam<Store> {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(directory.isValid());
        defaults = GetParam().make(center, directory.path());
        token = center->addObserver(UserDefaults::didChangeNotification, nullptr, [this](const Notification& notification) {
            ++changes;
            EXPECT_EQ(notification.object, defaults.get());
        });
    }
    int announcedChanges()
    {
        mainLoop.restart();
        mainLoop.run();
        return std::exchange(changes, 0);
    }

    asio::io_context mainLoop;
    std::shared_ptr<NotificationCenter> center = std::make_shared<NotificationCenter>(mainLoop.get_executor());
    QTemporaryDir directory;
    std::shared_ptr<UserDefaults> defaults;
    ObservationToken token;
    int changes = 0;
};

TEST_P(UserDefaultsTest, StoresReadsAndRemovesAnnouncingEveryWrite)
{
    EXPECT_FALSE(defaults->string(QStringLiteral("appLanguage")).has_value());

    defaults->set(QStringLiteral("appLanguage"), QStringLiteral("fr"));
    EXPECT_EQ(defaults->string(QStringLiteral("appLanguage")), QStringLiteral("fr"));
    EXPECT_EQ(announcedChanges(), 1);

    defaults->set(QStringLiteral("appLanguage"), QStringLiteral("中文"));
    EXPECT_EQ(defaults->string(QStringLiteral("appLanguage")), QStringLiteral("中文"));
    EXPECT_EQ(announcedChanges(), 1);

    defaults->remove(QStringLiteral("appLanguage"));
    EXPECT_FALSE(defaults->string(QStringLiteral("appLanguage")).has_value());
    EXPECT_FALSE(defaults->object(QStringLiteral("appLanguage")).has_value());
    EXPECT_EQ(announcedChanges(), 1);
}

TEST_P(UserDefaultsTest, ANumberReadsAsTextAndAListAsNoText)
{
    defaults->set(QStringLiteral("number"), 42);
    defaults->set(QStringLiteral("list"), QStringList{QStringLiteral("a"), QStringLiteral("b")});
    EXPECT_EQ(defaults->string(QStringLiteral("number")), QStringLiteral("42"));
    EXPECT_FALSE(defaults->string(QStringLiteral("list")).has_value());
    EXPECT_TRUE(defaults->object(QStringLiteral("list")).has_value());
}

INSTANTIATE_TEST_SUITE_P(
    Stores, UserDefaultsTest,
    ::testing::Values(Store{"InMemory",
                            [](std::shared_ptr<NotificationCenter> center, const QString&) {
                                return std::make_shared<InMemoryUserDefaults>(std::move(center));
                            }},
                      Store{"Settings",
                            [](std::shared_ptr<NotificationCenter> center, const QString& directory) {
                                return std::make_shared<SettingsUserDefaults>(std::move(center),
                                                                              directory + QStringLiteral("/defaults.ini"));
                            }}),
    [](const ::testing::TestParamInfo<Store>& info) { return std::string(info.param.name); });

// A preferences file its owner keeps private (or made readable to all) keeps that mode through
// every change.
TEST(SettingsUserDefaults, AChangeKeepsTheModeOfThePreferencesFile)
{
    QTemporaryDir directory;
    ASSERT_TRUE(directory.isValid());
    const QString file = directory.filePath(QStringLiteral("defaults.ini"));
    SettingsUserDefaults(nullptr, file).set(QStringLiteral("appLanguage"), QStringLiteral("fr"));
    for (const mode_t mode : {mode_t(0600), mode_t(0644), mode_t(0640)}) {
        SCOPED_TRACE(mode);
        ASSERT_EQ(::chmod(QFile::encodeName(file).constData(), mode), 0);
        SettingsUserDefaults(nullptr, file).set(QStringLiteral("appLanguage"), QStringLiteral("de"));
        struct stat info {};
        ASSERT_EQ(::stat(QFile::encodeName(file).constData(), &info), 0);
        EXPECT_EQ(info.st_mode & 07777, mode);
    }
    EXPECT_EQ(SettingsUserDefaults(nullptr, file).string(QStringLiteral("appLanguage")), QStringLiteral("de"));
}

TEST(SettingsUserDefaults, AChoiceSurvivesIntoTheNextRun)
{
    QTemporaryDir directory;
    ASSERT_TRUE(directory.isValid());
    const QString file = directory.filePath(QStringLiteral("defaults.ini"));
    SettingsUserDefaults(nullptr, file).set(QStringLiteral("appLanguage"), QStringLiteral("zh-Hant"));
    EXPECT_EQ(SettingsUserDefaults(nullptr, file).string(QStringLiteral("appLanguage")), QStringLiteral("zh-Hant"));
}

// A full disk met while the preferences are written: the file keeps its old bytes, the change
// holds for this run, and a later write, with room again, saves every value.
TEST(SettingsUserDefaults, AFullDiskNeverCutsThePreferencesFile)
{
    QTemporaryDir directory;
    ASSERT_TRUE(directory.isValid());
    const QString file = directory.filePath(QStringLiteral("defaults.ini"));
    {
        SettingsUserDefaults defaults(nullptr, file);
        for (int index = 0; index < 80; ++index)
            defaults.set(QStringLiteral("key%1").arg(index), QStringLiteral("a value of some length %1").arg(index));
    }
    const auto bytes = [&file] {
        QFile read(file);
        return read.open(QIODevice::ReadOnly) ? read.readAll() : QByteArray();
    };
    const QByteArray before = bytes();
    ASSERT_GT(before.size(), 2000);

    SettingsUserDefaults defaults(nullptr, file);
    {
        const testing::FileSizeLimit limit(1024);
        defaults.set(QStringLiteral("appLanguage"), QStringLiteral("de"));
    }
    EXPECT_EQ(bytes(), before);
    EXPECT_EQ(QDir(directory.path()).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("defaults.ini")});
    EXPECT_EQ(defaults.string(QStringLiteral("appLanguage")), QStringLiteral("de"));

    defaults.set(QStringLiteral("key0"), QStringLiteral("changed"));
    const SettingsUserDefaults reread(nullptr, file);
    EXPECT_EQ(reread.string(QStringLiteral("appLanguage")), QStringLiteral("de"));
    EXPECT_EQ(reread.string(QStringLiteral("key0")), QStringLiteral("changed"));
    EXPECT_EQ(reread.string(QStringLiteral("key79")), QStringLiteral("a value of some length 79"));
}

// Values of every kind the program stores read back as they were written, so the check that a
// written file is whole never refuses a sound one.
TEST(SettingsUserDefaults, ValuesOfEveryKindSurviveIntoTheNextRun)
{
    QTemporaryDir directory;
    ASSERT_TRUE(directory.isValid());
    const QString file = directory.filePath(QStringLiteral("defaults.ini"));
    const QVariantMap values{
        {QStringLiteral("text"), QStringLiteral("a, b")},
        {QStringLiteral("flag"), true},
        {QStringLiteral("number"), 42},
        {QStringLiteral("fraction"), 0.1},
        {QStringLiteral("one"), QStringList{QStringLiteral("x")}},
        {QStringLiteral("two"), QStringList{QStringLiteral("x"), QStringLiteral("y")}},
        {QStringLiteral("none"), QStringList{}},
        {QStringLiteral("map"), QVariantMap{{QStringLiteral("k"), 1}}},
        {QStringLiteral("group/key"), QStringLiteral("中文")},
    };
    {
        SettingsUserDefaults defaults(nullptr, file);
        for (auto entry = values.cbegin(); entry != values.cend(); ++entry)
            defaults.set(entry.key(), entry.value());
    }
    const SettingsUserDefaults reread(nullptr, file);
    for (auto entry = values.cbegin(); entry != values.cend(); ++entry) {
        SCOPED_TRACE(entry.key().toStdString());
        EXPECT_TRUE(reread.object(entry.key()).has_value());
    }
    EXPECT_EQ(reread.string(QStringLiteral("number")), QStringLiteral("42"));
    EXPECT_EQ(reread.string(QStringLiteral("text")), QStringLiteral("a, b"));
    EXPECT_EQ(reread.object(QStringLiteral("map")), QVariant(values.value(QStringLiteral("map"))));
}

} // namespace
} // namespace sorvan::platform
