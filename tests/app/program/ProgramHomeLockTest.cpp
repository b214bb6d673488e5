// What a home's lock file may hold when Sorvan starts, and what the start makes of it: the
// kernel's lock is the only word on whether another copy runs, never what the file says.
#include "app/program/HomeLock.h"
#include "app/program/ProgramHome.h"
#include "foundation/testing/FileSizeLimit.h"
#include "foundation/testing/WithoutPrivileges.h"
#include "localisation/AppLanguage.h"
#include "localisation/L10n.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSysInfo>
#include <QTemporaryDir>

#include <gmock/gmock.h>

#include <csignal>
#include <functional>
#include <memory>
#include <optional>
#include <ostream>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

namespace sorvan::test {
namespace {

using ::testing::HasSubstr;

// Another program holding a home's lock: a child process that takes it and keeps it until the
// holder goes, or until it is killed (as a crash or a power cut ends a program).
class LockHolder {
public:
    explicit LockHolder(const QString& path)
    {
        QDir().mkpath(QFileInfo(path).absolutePath());
        const QByteArray file = QFile::encodeName(path);
        int ready[2];
        int hold[2];
        if (::pipe(ready) != 0 || ::pipe(hold) != 0)
            return;
        pid_ = ::fork();
        if (pid_ == 0) {
            // Only async-signal-safe calls in a fork of a program with threads.
            ::close(ready[0]);
            ::close(hold[1]);
            const int descriptor = ::open(file.constData(), O_RDONLY | O_CREAT, 0644);
            const char taken = descriptor >= 0 && ::flock(descriptor, LOCK_EX | LOCK_NB) == 0 ? '1' : '0';
            [[maybe_unused]] const ssize_t written = ::write(ready[1], &taken, 1);
            char ignored;
            [[maybe_unused]] const ssize_t read = ::read(hold[0], &ignored, 1);
            ::_exit(0);
        }
        ::close(ready[1]);
        ::close(hold[0]);
        hold_ = hold[1];
        char taken = '0';
        holds_ = pid_ > 0 && ::read(ready[0], &taken, 1) == 1 && taken == '1';
        ::close(ready[0]);
    }
    ~LockHolder()
    {
        if (hold_ >= 0)
            ::close(hold_);
        if (pid_ > 0)
            ::waitpid(pid_, nullptr, 0);
    }
    LockHolder(const LockHolder&) = delete;
    LockHolder& operator=(const LockHolder&) = delete;

    bool holds() const { return holds_; }
    void kill()
    {
        ::kill(pid_, SIGKILL);
        ::waitpid(pid_, nullptr, 0);
        pid_ = -1;
    }

private:
    pid_t pid_ = -1;
    int hold_ = -1;
    bool holds_ = false;
};

class HomeLockState : public ::testing::Test {
public:
    QString home() const { return folder.filePath(QStringLiteral("home")); }
    QString lockPath() const { return ProgramHome::lockPath(home()); }
    void writeLockFile(const QByteArray& bytes) const
    {
        ASSERT_TRUE(QDir().mkpath(QFileInfo(lockPath()).absolutePath()));
        QFile file(lockPath());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        ASSERT_EQ(file.write(bytes), bytes.size());
    }
    QByteArray lockFileBytes() const
    {
        QFile file(lockPath());
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
    // The English words of what the start ended with; nothing when it took the home.
    std::optional<std::string> refusalOfStart() const
    {
        try {
            const std::unique_ptr<HomeLock> lock = ProgramHome::lock(home());
            if (!lock)
                return "no lock and no refusal";
            // Taken for real: a second copy is refused while it is held.
            try {
                ProgramHome::lock(home());
                return "a second copy took the home as well";
            } catch (const ProgramHome::InUse&) {
                return std::nullopt;
            }
        } catch (const ProgramHome::Refusal& refusal) {
            return L10n::text(refusal.message(), AppLanguage::english).toStdString();
        }
    }

    QTemporaryDir folder;
};

// A QLockFile-style lock of an older Sorvan: its process, its program and its host.
QByteArray oldLock(qint64 pid, const QString& host)
{
    return QByteArray::number(pid) + "\nsorvan\n" + host.toUtf8() + "\n";
}

struct LockCase {
    const char* name;
    // Puts the home's lock into its state, for as long as the returned object lives.
    std::function<std::shared_ptr<void>(HomeLockState&)> arrange;
    // What the start ends with in English; nothing: it takes the home.
    std::vector<std::string> refusalWords;
};

void PrintTo(const LockCase& c, std::ostream* os)
{
    *os << c.name;
}

class ALockLeftInTheHome : public HomeLockState, public ::testing::WithParamInterface<LockCase> {};

TEST_P(ALockLeftInTheHome, StartsOrEndsWithTheRightWords)
{
    ASSERT_TRUE(QDir().mkpath(home()));
    const std::shared_ptr<void> state = GetParam().arrange(*this);
    const QByteArray before = lockFileBytes();
    const std::optional<std::string> refusal = refusalOfStart();
    if (GetParam().refusalWords.empty()) {
        EXPECT_EQ(refusal, std::nullopt);
        EXPECT_EQ(lockFileBytes(), before) << "the lock is the kernel's: nothing is written into the file";
        return;
    }
    ASSERT_TRUE(refusal) << "started";
    for (const std::string& words : GetParam().refusalWords)
        EXPECT_THAT(*refusal, HasSubstr(words));
}

const std::string inUse = "Sorvan is already running with the home “";

INSTANTIATE_TEST_SUITE_P(
    States, ALockLeftInTheHome,
    ::testing::Values(
        LockCase{"None", [](HomeLockState&) { return nullptr; }, {}},
        // A power cut: the lock file was made, its contents never reached the disk.
        LockCase{"EmptyFile",
                 [](HomeLockState& test) {
                     test.writeLockFile({});
                     return nullptr;
                 },
                 {}},
        // A home restored from a backup of another machine, or shared with one.
        LockCase{"NamingAnotherHost",
                 [](HomeLockState& test) {
                     test.writeLockFile(oldLock(::getpid(), QStringLiteral("another-host.example")));
                     return nullptr;
                 },
                 {}},
        LockCase{"NamingADeadProcess",
                 [](HomeLockState& test) {
                     test.writeLockFile(oldLock(2147483646, QSysInfo::machineHostName()));
                     return nullptr;
                 },
                 {}},
        // A process number used again by a program that is not Sorvan.
        LockCase{"NamingALiveProcessThatHoldsNoLock",
                 [](HomeLockState& test) {
                     test.writeLockFile(oldLock(::getpid(), QSysInfo::machineHostName()));
                     return nullptr;
                 },
                 {}},
        LockCase{"HeldByACopyThatWasKilled",
                 [](HomeLockState& test) {
                     LockHolder holder(test.lockPath());
                     EXPECT_TRUE(holder.holds());
                     holder.kill();
                     return nullptr;
                 },
                 {}},
        // No write can succeed (as on a full disk): the old lock's file is all the lock needs.
        LockCase{"OldLockOnAFullDisk",
                 [](HomeLockState& test) -> std::shared_ptr<void> {
                     test.writeLockFile(oldLock(2147483646, QSysInfo::machineHostName()));
                     return std::make_shared<testing::FileSizeLimit>(0);
                 },
                 {}},
        LockCase{"HeldByARunningCopy",
                 [](HomeLockState& test) -> std::shared_ptr<void> {
                     auto holder = std::make_shared<LockHolder>(test.lockPath());
                     EXPECT_TRUE(holder->holds());
                     return holder;
                 },
                 {inUse, "Quit that copy first"}},
        // Where the lock's folder should be, a file: the folder cannot be made.
        LockCase{"FolderBlockedByAFile",
                 [](HomeLockState& test) {
                     QFile file(QDir(test.home()).filePath(QStringLiteral("Library")));
                     EXPECT_TRUE(file.open(QIODevice::WriteOnly));
                     return nullptr;
                 },
                 {"Sorvan cannot start: it cannot make or open its lock file",
                  "Library/Application Support/Sorvan/sorvan.lock",
                  "give Sorvan another home in its setup file"}},
        // What is wrong is the lock file itself, not its folder.
        LockCase{"LockFileIsAFolder",
                 [](HomeLockState& test) {
                     EXPECT_TRUE(QDir().mkpath(test.lockPath()));
                     return nullptr;
                 },
                 {"Sorvan cannot start: its lock file “", "sorvan.lock” is a folder, not a file. Move or rename"}},
        LockCase{"LockFileLinksIntoAMissingFolder",
                 [](HomeLockState& test) {
                     EXPECT_TRUE(QDir().mkpath(QFileInfo(test.lockPath()).absolutePath()));
                     EXPECT_TRUE(QFile::link(test.folder.filePath(QStringLiteral("drive/sorvan.lock")), test.lockPath()));
                     return nullptr;
                 },
                 {"sorvan.lock”, or a folder on its way, is a link that cannot be followed", "Connect the drive"}},
        LockCase{"LockFileInALinkLoop",
                 [](HomeLockState& test) {
                     const QString other = QFileInfo(test.lockPath()).absolutePath() + QStringLiteral("/other.lock");
                     EXPECT_TRUE(QDir().mkpath(QFileInfo(test.lockPath()).absolutePath()));
                     EXPECT_TRUE(QFile::link(QStringLiteral("other.lock"), test.lockPath()));
                     EXPECT_TRUE(QFile::link(QStringLiteral("sorvan.lock"), other));
                     return nullptr;
                 },
                 {"is a link that cannot be followed: it loops"}},
        LockCase{"SorvanFolderLinksIntoAMissingFolder",
                 [](HomeLockState& test) {
                     const QString sorvan = QFileInfo(test.lockPath()).absolutePath();
                     EXPECT_TRUE(QDir().mkpath(QFileInfo(sorvan).absolutePath()));
                     EXPECT_TRUE(QFile::link(test.folder.filePath(QStringLiteral("drive/Sorvan")), sorvan));
                     return nullptr;
                 },
                 {"or a folder on its way, is a link that cannot be followed"}}),
    [](const auto& info) { return std::string(info.param.name); });

// A home Sorvan may not write, with no lock file yet, checked without root's powers (which
// would write anyway): the words name the lock file and what to do.
TEST_F(HomeLockState, AHomeThatMayNotBeWrittenEndsTheStartNamingTheLockFile)
{
    ASSERT_TRUE(QDir().mkpath(home()));
    ASSERT_TRUE(QFile::setPermissions(home(), QFile::ReadOwner | QFile::ExeOwner));
    testing::runWithoutPrivileges([&] {
        const std::optional<std::string> refusal = refusalOfStart();
        ASSERT_TRUE(refusal) << "started";
        EXPECT_THAT(*refusal, HasSubstr("Sorvan cannot start: it may not make or open its lock file “"
                                        + QDir::toNativeSeparators(lockPath()).toStdString() + "”"));
        EXPECT_THAT(*refusal, HasSubstr("Allow writing to its folder"));
    });
    ASSERT_TRUE(QFile::setPermissions(home(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
}

// Why a lock file could not be made, in words: the system's error numbers stay in the log.
struct CauseCase {
    const char* name;
    int error;
    const char* words;
};

void PrintTo(const CauseCase& c, std::ostream* os)
{
    *os << c.name;
}

class ALockFileThatCannotBeMade : public ::testing::TestWithParam<CauseCase> {};

TEST_P(ALockFileThatCannotBeMade, SaysWhyAndWhatToDo)
{
    const QString path = QStringLiteral("/home/alice/sim/Library/Application Support/Sorvan/sorvan.lock");
    const ProgramHome::LockUnavailable refusal(path, GetParam().error);
    const std::string text = L10n::text(refusal.message(), AppLanguage::english).toStdString();
    EXPECT_THAT(text, HasSubstr("“" + path.toStdString() + "”"));
    EXPECT_THAT(text, HasSubstr(GetParam().words));
    EXPECT_EQ(refusal.what(), text);
}

INSTANTIATE_TEST_SUITE_P(
    Causes, ALockFileThatCannotBeMade,
    ::testing::Values(
        CauseCase{"NoSpace", ENOSPC, "because the disk is full or can hold no more files. Free some space on that disk"},
        CauseCase{"OverQuota", EDQUOT, "because the disk is full or can hold no more files"},
        CauseCase{"ReadOnlyDisk", EROFS, "because the disk is read-only. Give Sorvan a home on a disk it can write to"},
        CauseCase{"NoPermission", EACCES, "it may not make or open its lock file"},
        CauseCase{"AFolder", EISDIR, "is a folder, not a file"},
        CauseCase{"ALinkLoop", ELOOP, "is a link that cannot be followed"},
        // A file system that keeps no locks answers flock with one of these.
        CauseCase{"NoLocks", ENOLCK, "does not support file locks"},
        CauseCase{"LocksNotSupported", EOPNOTSUPP, "does not support file locks"},
        CauseCase{"LocksInvalid", EINVAL, "does not support file locks, so Sorvan cannot make sure that only one copy uses this home. Give Sorvan a home on a local disk"},
        CauseCase{"AnythingElse", EIO, "Make sure its folder exists and can be written"}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace sorvan::test
