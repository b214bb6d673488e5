#include "foundation/testing/FileSizeLimit.h"
#include "platform/InMemoryUserDefaults.h"
#include "platform/NotificationCenter.h"
#include "platform/SettingsUserDefaults.h"
#include "WrittenPreference.h"
#include "foundation/LogCapture.h"
#include "foundation/LogCategories.h"

#include <asio/io_context.hpp>
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QSettings>
#include <QTemporaryDir>

#include <chrono>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>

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
    writePreference(file, QStringLiteral("appLanguage"), QStringLiteral("fr"));
    for (const mode_t mode : {mode_t(0600), mode_t(0644), mode_t(0640)}) {
        SCOPED_TRACE(mode);
        ASSERT_EQ(::chmod(QFile::encodeName(file).constData(), mode), 0);
        writePreference(file, QStringLiteral("appLanguage"), QStringLiteral("de"));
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
    writePreference(file, QStringLiteral("appLanguage"), QStringLiteral("zh-Hant"));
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
        defaults.flush();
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
        defaults.flush();
    }
    EXPECT_EQ(bytes(), before);
    EXPECT_EQ(QDir(directory.path()).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("defaults.ini")});
    EXPECT_EQ(defaults.string(QStringLiteral("appLanguage")), QStringLiteral("de"));

    defaults.set(QStringLiteral("key0"), QStringLiteral("changed"));
    defaults.flush();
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
        defaults.flush();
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

// A key QSettings would store under another name (or not at all) is stored as it will read
// back, or refused: either way every other preference still reaches the file.
struct KeyCase {
    const char* name;
    QString key;
    // The name the file keeps it under; none: refused.
    std::optional<QString> storedAs;
};

void PrintTo(const KeyCase& c, std::ostream* os)
{
    *os << c.name;
}

class PreferenceKey : public ::testing::TestWithParam<KeyCase> {};

TEST_P(PreferenceKey, NeverKeepsTheOtherPreferencesFromTheFile)
{
    QTemporaryDir directory;
    ASSERT_TRUE(directory.isValid());
    const QString file = directory.filePath(QStringLiteral("defaults.ini"));
    {
        SettingsUserDefaults defaults(nullptr, file);
        defaults.set(GetParam().key, QStringLiteral("odd"));
        defaults.set(QStringLiteral("appLanguage"), QStringLiteral("fr"));
        EXPECT_EQ(defaults.object(GetParam().key).has_value(), GetParam().storedAs.has_value());
        defaults.flush();
    }
    const SettingsUserDefaults reread(nullptr, file);
    EXPECT_EQ(reread.string(QStringLiteral("appLanguage")), QStringLiteral("fr"));
    if (GetParam().storedAs) {
        EXPECT_EQ(reread.string(*GetParam().storedAs), QStringLiteral("odd"));
        EXPECT_EQ(reread.string(GetParam().key), QStringLiteral("odd")) << "read under the name it was given";
    } else {
        EXPECT_FALSE(reread.object(GetParam().key).has_value());
    }
    EXPECT_EQ(QDir(directory.path()).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("defaults.ini")});
}

INSTANTIATE_TEST_SUITE_P(
    Stored, PreferenceKey,
    ::testing::Values(KeyCase{"LeadingSlash", QStringLiteral("/lead"), QStringLiteral("lead")},
                      KeyCase{"TrailingSlash", QStringLiteral("group/trail/"), QStringLiteral("group/trail")},
                      KeyCase{"DoubleSlash", QStringLiteral("a//b"), QStringLiteral("a/b")},
                      KeyCase{"Backslash", QStringLiteral("a\\b"), QStringLiteral("a/b")},
                      KeyCase{"AllOfThem", QStringLiteral("\\/x//y\\"), QStringLiteral("x/y")},
                      KeyCase{"Empty", QString(), std::nullopt},
                      KeyCase{"OnlySlashes", QStringLiteral("/\\/"), std::nullopt}),
    [](const ::testing::TestParamInfo<KeyCase>& info) { return std::string(info.param.name); });

// A burst of changes, as a setup file's preferences at start are, costs a write or two rather
// than one each, and none is lost: the store writes what is pending before it goes.
TEST(SettingsUserDefaults, ABurstOfChangesIsWrittenWholeBeforeTheStoreGoes)
{
    QTemporaryDir directory;
    ASSERT_TRUE(directory.isValid());
    const QString file = directory.filePath(QStringLiteral("defaults.ini"));
    {
        SettingsUserDefaults defaults(nullptr, file);
        for (int index = 0; index < 200; ++index)
            defaults.set(QStringLiteral("key%1").arg(index), index);
        defaults.remove(QStringLiteral("key7"));
    }
    const SettingsUserDefaults reread(nullptr, file);
    EXPECT_EQ(reread.string(QStringLiteral("key0")), QStringLiteral("0"));
    EXPECT_EQ(reread.string(QStringLiteral("key199")), QStringLiteral("199"));
    EXPECT_FALSE(reread.object(QStringLiteral("key7")).has_value());
}

// Why a change was not kept, while it is not: a full disk, or a folder that cannot be made.
// Once it can be written, the next change writes it and the store says so.
struct UnsavedCase {
    const char* name;
    // Makes writes of the preferences file in `folder` fail until what it returns goes.
    std::function<std::shared_ptr<void>(const QString& folder)> block;
    UserDefaultsSaveFailure::Cause cause;
};

void PrintTo(const UnsavedCase& c, std::ostream* os)
{
    *os << c.name;
}

class UnsavedChange : public ::testing::TestWithParam<UnsavedCase> {};

TEST_P(UnsavedChange, SaysWhyAChangeWasNotKeptUntilItIs)
{
    QTemporaryDir directory;
    ASSERT_TRUE(directory.isValid());
    const QString folder = directory.filePath(QStringLiteral("Preferences"));
    const QString file = folder + QStringLiteral("/defaults.ini");
    asio::io_context mainLoop;
    const auto center = std::make_shared<NotificationCenter>(mainLoop.get_executor());
    SettingsUserDefaults defaults(center, file);
    int announced = 0;
    const ObservationToken token = center->addObserver(UserDefaults::saveStatusDidChangeNotification, &defaults,
                                                       [&](const Notification&) { ++announced; });
    const auto delivered = [&] {
        mainLoop.restart();
        mainLoop.run();
        return std::exchange(announced, 0);
    };
    defaults.set(QStringLiteral("kept"), QStringLiteral("before"));
    defaults.flush();
    EXPECT_EQ(defaults.unsavedChange(QStringLiteral("kept")), std::nullopt);
    {
        const std::shared_ptr<void> blocked = GetParam().block(folder);
        defaults.set(QStringLiteral("appLanguage"), QStringLiteral("de"));
        defaults.flush();
    }
    EXPECT_EQ(defaults.unsavedChange(QStringLiteral("appLanguage")), (UserDefaultsSaveFailure{GetParam().cause, {}}));
    EXPECT_EQ(defaults.unsavedChange(QStringLiteral("kept")), std::nullopt) << "unchanged since it was written";
    EXPECT_EQ(delivered(), 1);
    EXPECT_EQ(defaults.string(QStringLiteral("appLanguage")), QStringLiteral("de")) << "in effect for the run";

    defaults.set(QStringLiteral("appLanguage"), QStringLiteral("de"));
    defaults.flush();
    EXPECT_EQ(defaults.unsavedChange(QStringLiteral("appLanguage")), std::nullopt);
    EXPECT_EQ(delivered(), 1);
    const SettingsUserDefaults reread(nullptr, file);
    EXPECT_EQ(reread.string(QStringLiteral("appLanguage")), QStringLiteral("de"));
    EXPECT_EQ(reread.string(QStringLiteral("kept")), QStringLiteral("before"));
}

INSTANTIATE_TEST_SUITE_P(
    Causes, UnsavedChange,
    ::testing::Values(UnsavedCase{"FullDisk",
                                  [](const QString&) { return std::make_shared<testing::FileSizeLimit>(8); },
                                  UserDefaultsSaveFailure::Cause::diskFull},
                      // A file where the folder was: no folder can be made there, whoever runs the test.
                      UnsavedCase{"FolderCannotBeMade",
                                  [](const QString& folder) {
                                      EXPECT_TRUE(QDir(folder).removeRecursively());
                                      QFile blocker(folder);
                                      EXPECT_TRUE(blocker.open(QIODevice::WriteOnly));
                                      return std::shared_ptr<void>(nullptr, [folder](void*) { QFile::remove(folder); });
                                  },
                                  UserDefaultsSaveFailure::Cause::notWritable}),
    [](const ::testing::TestParamInfo<UnsavedCase>& info) { return std::string(info.param.name); });

// A disk that hangs the write: the program's end waits for it no longer than its bounds, and the
// log names what was not written.
TEST(SettingsUserDefaults, ADiskThatHangsHoldsTheFlushAndTheStoreOnlyWithinTheirBounds)
{
    const QTemporaryDir folder;
    // The disk never answers: the writer the store leaves behind waits on it until the process
    // ends, holding only what it shares with the store.
    struct Hang {
        std::mutex mutex;
        std::condition_variable changed;
    };
    const auto hang = std::make_shared<Hang>();
    const LogCapture log;
    {
        SettingsUserDefaults defaults(nullptr, folder.filePath(QStringLiteral("prefs.ini")), {}, [hang] {
            std::unique_lock lock(hang->mutex);
            hang->changed.wait(lock, [] { return false; });
        });
        defaults.set(QStringLiteral("appLanguage"), QStringLiteral("fr"));
        EXPECT_FALSE(defaults.flushWithin(std::chrono::milliseconds(20)));
    }
    // The store went past its own bound; the writer it left still waits on the disk.
    const QStringList lines = log.texts(lcSettings());
    EXPECT_EQ(lines.filter(QStringLiteral("event=preferencesNotWritten")).size(), 2) << lines.join(u'\n').toStdString();
    EXPECT_EQ(lines.filter(QStringLiteral("keys=appLanguage ")).size(), 2) << lines.join(u'\n').toStdString();
    // The program ends without its statics when it learns of such a writer.
    EXPECT_TRUE(SettingsUserDefaults::aWriterWasLeftBehind());
}

} // namespace
} // namespace sorvan::platform
