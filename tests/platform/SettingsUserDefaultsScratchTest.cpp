// What a write of the preferences makes beside them on its way: a copy of them, which no other
// user may read, and which a write cut short by a crash leaves only until the next start.
#include "platform/SettingsUserDefaults.h"
#include "WrittenPreference.h"

#include "foundation/testing/FileModes.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QRegularExpression>
#include <QSettings>
#include <QTemporaryDir>

#include <csignal>
#include <cstdlib>
#include <map>
#include <string>

#include <sys/resource.h>
#include <sys/stat.h>

namespace sorvan::platform {
namespace {

// Everything in `folder` but `kept`, sorted.
QStringList entriesBeside(const QString& folder, const QString& kept)
{
    QStringList names = QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                                               QDir::Name);
    names.removeAll(kept);
    return names;
}

// Writes a change of the preferences in `file` under `umask` until the file size limit kills
// the process, with room for a lock file and none for the preferences' copy. Never returns.
[[noreturn]] void writeUntilTheFileSizeLimitKills(const QString& file, mode_t umask = 022)
{
    const rlimit noCore{0, 0};
    ::setrlimit(RLIMIT_CORE, &noCore);
    std::signal(SIGXFSZ, SIG_DFL);
    ::umask(umask);
    const rlimit limit{4096, 4096};
    ::setrlimit(RLIMIT_FSIZE, &limit);
    SettingsUserDefaults defaults(nullptr, file);
    defaults.set(QStringLiteral("notes"), QString(20000, QLatin1Char('n')));
    defaults.flush();
    std::_Exit(0);
}

// The process killed in the middle of a write, as a file growing past its limit kills it
// (SIGXFSZ's own action) once the write is under way: what it leaves beside private preferences
// is open to no other user, under the usual umask, and the next start removes it.
TEST(SettingsUserDefaultsScratch, ACrashMidWriteLeavesNothingOthersCanReadAndTheNextStartRemovesIt)
{
    QTemporaryDir directory;
    ASSERT_TRUE(directory.isValid());
    const QString file = directory.filePath(QStringLiteral("prefs.ini"));
    writePreference(file, QStringLiteral("appLanguage"), QStringLiteral("ja"));
    ASSERT_EQ(::chmod(QFile::encodeName(file).constData(), 0600), 0);

    EXPECT_EXIT(writeUntilTheFileSizeLimitKills(file), ::testing::KilledBySignal(SIGXFSZ), "");

    const QStringList leftovers = entriesBeside(directory.path(), QStringLiteral("prefs.ini"));
    ASSERT_FALSE(leftovers.isEmpty()) << "the crash came before the write was over";
    for (const QString& name : leftovers) {
        struct stat info {};
        ASSERT_EQ(::lstat(QFile::encodeName(directory.filePath(name)).constData(), &info), 0) << name.toStdString();
        EXPECT_EQ(info.st_mode & 077, 0u) << name.toStdString() << " has mode " << std::oct << (info.st_mode & 07777);
    }

    const SettingsUserDefaults restarted(nullptr, file);
    EXPECT_EQ(entriesBeside(directory.path(), QStringLiteral("prefs.ini")), QStringList());
    EXPECT_EQ(restarted.string(QStringLiteral("appLanguage")), QStringLiteral("ja"));
    EXPECT_FALSE(restarted.object(QStringLiteral("notes")).has_value());
}

// Under a umask that would open every new file to every user: the preferences Sorvan makes, and
// their folder, are the person's alone, and so is what a crash in the middle of a write leaves
// beside them: the scratch folder, the preferences' copies it holds and the lock of their write.
TEST(SettingsUserDefaultsScratch, UnderAnOpenUmaskThePreferencesAndWhatACrashLeavesAreTheOwnersAlone)
{
    QTemporaryDir directory;
    ASSERT_TRUE(directory.isValid());
    const QDir folder(directory.filePath(QStringLiteral("Preferences")));
    const QString file = folder.filePath(QStringLiteral("prefs.ini"));
    {
        const testing::ScopedUmask open(0);
        writePreference(file, QStringLiteral("appLanguage"), QStringLiteral("ja"));
    }
    EXPECT_EQ(testing::permissionsOf(folder.path()), "700");
    EXPECT_EQ(testing::permissionsOf(file), "600");

    EXPECT_EXIT(writeUntilTheFileSizeLimitKills(file, 0), ::testing::KilledBySignal(SIGXFSZ), "");

    // Each leftover, its random part starred, and its mode.
    const QRegularExpression random(QStringLiteral("(scratch-)[A-Za-z0-9]{6}$"));
    std::map<std::string, std::string> leftovers;
    QDirIterator items(folder.path(), QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                       QDirIterator::Subdirectories);
    while (items.hasNext()) {
        const QString item = items.next();
        QStringList parts = folder.relativeFilePath(item).split(QLatin1Char('/'));
        for (QString& part : parts)
            part.replace(random, QStringLiteral("\\1*"));
        leftovers.emplace(parts.join(QLatin1Char('/')).toStdString(), testing::permissionsOf(item));
    }
    const std::map<std::string, std::string> expected{
        {"prefs.ini", "600"},
        {"prefs.ini.scratch-*", "700"},
        {"prefs.ini.scratch-*/prefs.ini", "600"},
        {"prefs.ini.scratch-*/prefs.ini.lock", "600"},
    };
    EXPECT_EQ(leftovers, expected);
}

// The scratch items of a write that a crash cut short are removed at the next start, a folder
// with what it holds; a link of such a name goes as a link, and files of other names beside the
// preferences stay.
TEST(SettingsUserDefaultsScratch, LeftoversOfACrashAreRemovedAtStart)
{
    QTemporaryDir directory;
    ASSERT_TRUE(directory.isValid());
    const QString file = directory.filePath(QStringLiteral("defaults.ini"));
    const QStringList leftovers{QStringLiteral("defaults.ini.scratch-3k2j1"), QStringLiteral("defaults.ini.scratch-3k2j1.lock"),
                                QStringLiteral("defaults.ini.scratch-9zz.Ab12Cd"),
                                // A write that ended before it renamed its temporary file.
                                QStringLiteral("defaults.ini.sorvan-tmp-x7Qk2Z")};
    const QStringList others{QStringLiteral("defaults.ini.bak"), QStringLiteral("other.ini.scratch-3k2j1"),
                             QStringLiteral("defaults.ini.backup"), QStringLiteral("other.ini.sorvan-tmp-x7Qk2Z")};
    for (const QString& name : leftovers + others) {
        QFile made(directory.filePath(name));
        ASSERT_TRUE(made.open(QIODevice::WriteOnly));
    }
    // The private folder QSettings wrote in, with what it left there.
    const QString scratchFolder = directory.filePath(QStringLiteral("defaults.ini.scratch-Qw3Er5"));
    ASSERT_TRUE(QDir().mkpath(scratchFolder + QStringLiteral("/nested")));
    for (const QString& name : {QStringLiteral("defaults.ini"), QStringLiteral("defaults.ini.lock"),
                                QStringLiteral("nested/defaults.ini.Zx9Cv8")}) {
        QFile made(scratchFolder + u'/' + name);
        ASSERT_TRUE(made.open(QIODevice::WriteOnly));
    }
    // A link of a scratch name into a folder of the person's own.
    QTemporaryDir elsewhere;
    ASSERT_TRUE(elsewhere.isValid());
    const QString theirs = elsewhere.filePath(QStringLiteral("notes.txt"));
    {
        QFile made(theirs);
        ASSERT_TRUE(made.open(QIODevice::WriteOnly));
    }
    ASSERT_TRUE(QFile::link(elsewhere.path(), directory.filePath(QStringLiteral("defaults.ini.scratch-Lk3Pq9"))));
    {
        QSettings written(file, QSettings::IniFormat);
        written.setValue(QStringLiteral("appLanguage"), QStringLiteral("ja"));
    }

    const SettingsUserDefaults defaults(nullptr, file);

    QStringList expected = others;
    expected.sort();
    EXPECT_EQ(entriesBeside(directory.path(), QStringLiteral("defaults.ini")), expected);
    EXPECT_TRUE(QFile::exists(theirs)) << "what the link led to is not the scratch's";
    EXPECT_EQ(defaults.string(QStringLiteral("appLanguage")), QStringLiteral("ja"));
}

} // namespace
} // namespace sorvan::platform
