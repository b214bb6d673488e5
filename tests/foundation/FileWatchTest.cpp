// A watch of one file on the real file system, through the Qt event loop: every way the file
// can change is heard, and heard again after the file was replaced or the way to it changed.
// Each step waits for a call that read what the step made, after every call of the steps
// before was delivered: a call left over from an earlier step never counts for a later one.
// Changes of other files in the folders on the way leave the Qt thread asleep, and the watch's
// own thread too.
#include "foundation/AtomicFile.h"
#include "foundation/FileWatch.h"
#include "foundation/testing/TestDeadline.h"

#include <gtest/gtest.h>

#include <QAbstractEventDispatcher>
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <functional>
#include <future>
#include <memory>
#include <optional>
#include <thread>
#include <ostream>
#include <vector>

namespace sorvan {
namespace {

using namespace std::chrono_literals;

void write(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate)) << path.toStdString();
    ASSERT_EQ(file.write(bytes), bytes.size());
}

// As an atomic save does: a new file beside it, renamed over it.
void replace(const QString& path, const QByteArray& bytes)
{
    const QString temporary = path + QStringLiteral(".new");
    write(temporary, bytes);
    ASSERT_EQ(std::rename(QFile::encodeName(temporary).constData(), QFile::encodeName(path).constData()), 0);
}

// Leads `link` (made or replaced in one rename, as `ln -sfn` does) to `target`.
void relink(const QString& target, const QString& link)
{
    const QString made = link + QStringLiteral(".link");
    ASSERT_TRUE(QFile::link(target, made)) << made.toStdString();
    ASSERT_EQ(std::rename(QFile::encodeName(made).constData(), QFile::encodeName(link).constData()), 0);
}

// Files another program holds open across the steps.
using OpenFiles = std::vector<std::unique_ptr<QFile>>;

// One change of a round; returns what the watched path then reads (nothing: no file there).
using Step = std::function<std::optional<QByteArray>(const QDir& folder, int round, OpenFiles& open)>;

struct ChangeCase {
    const char* name;
    // Makes what is there before the watch starts; returns the path watched.
    std::function<QString(const QDir& folder)> prepare;
    // The changes of one round, each heard before the next; `round` counts from 1.
    std::vector<Step> steps;
};

void PrintTo(const ChangeCase& c, std::ostream* os)
{
    *os << c.name;
}

// A watch's event loop and a temporary folder to watch in.
class WatchFixture : public ::testing::Test {
protected:
    // What the path reads as now.
    static std::optional<QByteArray> reads(const QString& path)
    {
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly))
            return std::nullopt;
        return file.readAll();
    }

    // Delivers every call the watch owes for what happened so far.
    void settle()
    {
        for (std::size_t before = SIZE_MAX; before != seen_.size();) {
            before = seen_.size();
            QCoreApplication::processEvents(QEventLoop::AllEvents);
        }
    }

    // Runs the event loop until a call after `from` read `expected`, or the deadline.
    bool heard(std::size_t from, const std::optional<QByteArray>& expected)
    {
        const QDeadlineTimer deadline(sorvan::testing::scaledDeadline(5000ms).count());
        for (;;) {
            for (std::size_t call = from; call < seen_.size(); ++call) {
                if (seen_[call] == expected)
                    return true;
            }
            if (deadline.hasExpired())
                return false;
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
        }
    }

    int argc_ = 1;
    char name_[17] = "foundation_tests";
    char* argv_[2] = {name_, nullptr};
    QCoreApplication app_{argc_, argv_};
    QTemporaryDir root_;
    // What the path read at each call.
    std::vector<std::optional<QByteArray>> seen_;
    OpenFiles open_;
};

class FileWatchChange : public WatchFixture, public ::testing::WithParamInterface<ChangeCase> {};

TEST_P(FileWatchChange, IsHeardEveryTime)
{
    ASSERT_TRUE(root_.isValid());
    const QDir folder(root_.path());
    const QString path = GetParam().prepare(folder);
    const FileWatch watch(path, [this, path] { seen_.push_back(reads(path)); });

    for (int round = 1; round <= 3; ++round) {
        for (std::size_t step = 0; step < GetParam().steps.size(); ++step) {
            SCOPED_TRACE(::testing::Message() << "round " << round << ", step " << step + 1);
            settle();
            const std::size_t from = seen_.size();
            const std::optional<QByteArray> expected = GetParam().steps[step](folder, round, open_);
            ASSERT_FALSE(::testing::Test::HasFatalFailure());
            EXPECT_TRUE(heard(from, expected)) << "the watch did not hear it";
        }
    }
}

QString prepared(const QDir& folder, const char* file)
{
    write(folder.filePath(QString::fromUtf8(file)), "{}");
    return folder.filePath(QString::fromUtf8(file));
}

const QString catalog = QStringLiteral("catalog.json");

std::optional<QByteArray> writtenInPlace(const QString& path, const QByteArray& bytes)
{
    write(path, bytes);
    return bytes;
}

std::optional<QByteArray> replacedByARename(const QString& path, const QByteArray& bytes)
{
    replace(path, bytes);
    return bytes;
}

INSTANTIATE_TEST_SUITE_P(
    FileWatch, FileWatchChange,
    ::testing::Values(
        ChangeCase{"WrittenInPlace", [](const QDir& folder) { return prepared(folder, "catalog.json"); },
                   {[](const QDir& folder, int round, OpenFiles&) {
                       return writtenInPlace(folder.filePath(catalog), QByteArray::number(round));
                   }}},
        ChangeCase{"ReplacedByARename", [](const QDir& folder) { return prepared(folder, "catalog.json"); },
                   {[](const QDir& folder, int round, OpenFiles&) {
                       return replacedByARename(folder.filePath(catalog), QByteArray::number(round));
                   }}},
        // Another program still reads the file it replaced: the new file's writes are heard.
        ChangeCase{"ReplacedByARenameWhileTheOldFileIsOpenThenWrittenInPlace",
                   [](const QDir& folder) { return prepared(folder, "catalog.json"); },
                   {[](const QDir& folder, int round, OpenFiles& open) -> std::optional<QByteArray> {
                        open.push_back(std::make_unique<QFile>(folder.filePath(catalog)));
                        EXPECT_TRUE(open.back()->open(QIODevice::ReadOnly));
                        return replacedByARename(folder.filePath(catalog), "renamed " + QByteArray::number(round));
                    },
                    [](const QDir& folder, int round, OpenFiles&) {
                        return writtenInPlace(folder.filePath(catalog), "in place " + QByteArray::number(round));
                    }}},
        ChangeCase{"RemovedAndMadeAgain", [](const QDir& folder) { return prepared(folder, "catalog.json"); },
                   {[](const QDir& folder, int, OpenFiles&) -> std::optional<QByteArray> {
                        EXPECT_TRUE(QFile::remove(folder.filePath(catalog)));
                        return std::nullopt;
                    },
                    [](const QDir& folder, int round, OpenFiles&) {
                        return writtenInPlace(folder.filePath(catalog), QByteArray::number(round));
                    }}},
        ChangeCase{"InAFolderNotMadeYet",
                   [](const QDir& folder) { return folder.filePath(QStringLiteral("Library/Sorvan/catalog.json")); },
                   {[](const QDir& folder, int round, OpenFiles&) -> std::optional<QByteArray> {
                       const QString path = folder.filePath(QStringLiteral("Library/Sorvan/catalog.json"));
                       if (round == 1) {
                           EXPECT_TRUE(folder.mkpath(QStringLiteral("Library/Sorvan")));
                       }
                       return replacedByARename(path, QByteArray::number(round));
                   }}},
        ChangeCase{"BehindALinkReplacedInItsTargetsFolder",
                   [](const QDir& folder) {
                       EXPECT_TRUE(folder.mkpath(QStringLiteral("drive")));
                       EXPECT_TRUE(folder.mkpath(QStringLiteral("home")));
                       write(folder.filePath(QStringLiteral("drive/catalog.json")), "{}");
                       EXPECT_TRUE(QFile::link(QStringLiteral("../drive/catalog.json"),
                                               folder.filePath(QStringLiteral("home/catalog.json"))));
                       return folder.filePath(QStringLiteral("home/catalog.json"));
                   },
                   {[](const QDir& folder, int round, OpenFiles&) {
                       return replacedByARename(folder.filePath(QStringLiteral("drive/catalog.json")),
                                                QByteArray::number(round));
                   }}},
        // The file's link made to lead to another file elsewhere, which is then written in place.
        ChangeCase{"BehindALinkLedElsewhereThenWrittenInPlace",
                   [](const QDir& folder) {
                       EXPECT_TRUE(folder.mkpath(QStringLiteral("drive0")));
                       EXPECT_TRUE(folder.mkpath(QStringLiteral("home")));
                       write(folder.filePath(QStringLiteral("drive0/catalog.json")), "{}");
                       EXPECT_TRUE(QFile::link(QStringLiteral("../drive0/catalog.json"),
                                               folder.filePath(QStringLiteral("home/catalog.json"))));
                       return folder.filePath(QStringLiteral("home/catalog.json"));
                   },
                   {[](const QDir& folder, int round, OpenFiles&) -> std::optional<QByteArray> {
                        const QString drive = QStringLiteral("drive%1").arg(round);
                        EXPECT_TRUE(folder.mkpath(drive));
                        const QByteArray bytes = "linked " + QByteArray::number(round);
                        write(folder.filePath(drive + QStringLiteral("/catalog.json")), bytes);
                        relink(QStringLiteral("../%1/catalog.json").arg(drive),
                               folder.filePath(QStringLiteral("home/catalog.json")));
                        return bytes;
                    },
                    [](const QDir& folder, int round, OpenFiles&) {
                        return writtenInPlace(folder.filePath(QStringLiteral("drive%1/catalog.json").arg(round)),
                                              "in place " + QByteArray::number(round));
                    }}},
        // The catalog's folder is a link, made to lead to another folder.
        ChangeCase{"InALinkedFolderLedElsewhere",
                   [](const QDir& folder) {
                       EXPECT_TRUE(folder.mkpath(QStringLiteral("drive0")));
                       write(folder.filePath(QStringLiteral("drive0/catalog.json")), "{}");
                       EXPECT_TRUE(QFile::link(QStringLiteral("drive0"), folder.filePath(QStringLiteral("Sorvan"))));
                       return folder.filePath(QStringLiteral("Sorvan/catalog.json"));
                   },
                   {[](const QDir& folder, int round, OpenFiles&) -> std::optional<QByteArray> {
                        const QString drive = QStringLiteral("drive%1").arg(round);
                        EXPECT_TRUE(folder.mkpath(drive));
                        const QByteArray bytes = "folder " + QByteArray::number(round);
                        write(folder.filePath(drive + QStringLiteral("/catalog.json")), bytes);
                        relink(drive, folder.filePath(QStringLiteral("Sorvan")));
                        return bytes;
                    },
                    [](const QDir& folder, int round, OpenFiles&) {
                        return replacedByARename(folder.filePath(QStringLiteral("drive%1/catalog.json").arg(round)),
                                                 "renamed " + QByteArray::number(round));
                    }}}),
    [](const ::testing::TestParamInfo<ChangeCase>& info) { return std::string(info.param.name); });

// Whether the Qt thread has something to do at once: an event the watch left for it shows as
// handled without waiting, since the system reports a change before the call that made it
// returns.
bool wakesTheQtThread()
{
    return QCoreApplication::eventDispatcher()->processEvents(QEventLoop::AllEvents);
}

// Where other files change, under a root holding "home/Library/Sorvan/catalog.json".
struct BesideCase {
    const char* name;
    const char* folder;
};

void PrintTo(const BesideCase& c, std::ostream* os)
{
    *os << c.name;
}

// A watch of "home/Library/Sorvan/catalog.json" under the temporary root.
class FileWatchQuiet : public WatchFixture {
protected:
    QString watched() const { return QDir(root_.path()).filePath(QStringLiteral("home/Library/Sorvan/catalog.json")); }

    void SetUp() override
    {
        ASSERT_TRUE(root_.isValid());
        ASSERT_TRUE(QDir(root_.path()).mkpath(QStringLiteral("home/Library/Sorvan")));
        ASSERT_NO_FATAL_FAILURE(write(watched(), "{}"));
    }
};

class FileWatchBeside : public FileWatchQuiet, public ::testing::WithParamInterface<BesideCase> {};

// Files made, written, renamed, given other rights and removed beside the path, and folders
// made and removed there, neither call nor wake the Qt thread, nor the watch's own thread; the
// file's own change after them is heard. What the system reported of them would reach the
// watch's thread at the latest with the file's own change.
TEST_P(FileWatchBeside, StaysQuietWhileOtherFilesChange)
{
    const QString path = watched();
    const FileWatch watch(path, [this, path] { seen_.push_back(reads(path)); });
    settle();
    const FileWatch::Wakes before = watch.wakes();
    const QDir folder(QDir(root_.path()).filePath(QString::fromUtf8(GetParam().folder)));
    for (int round = 1; round <= 3; ++round) {
        const QString other = folder.filePath(QStringLiteral("other-%1.txt").arg(round));
        const QString renamed = other + QStringLiteral(".old");
        const QString made = folder.filePath(QStringLiteral("folder-%1").arg(round));
        const auto put = [](const QString& file, const QByteArray& bytes) {
            QFile out(file);
            return out.open(QIODevice::WriteOnly | QIODevice::Truncate) && out.write(bytes) == bytes.size();
        };
        const std::vector<std::pair<const char*, std::function<bool()>>> changes{
            {"made", [&] { return put(other, "made"); }},
            {"written", [&] { return put(other, "written " + QByteArray::number(round)); }},
            {"given other rights",
             [&] { return QFile::setPermissions(other, QFileDevice::ReadOwner | QFileDevice::WriteOwner); }},
            {"renamed", [&] { return QFile::rename(other, renamed); }},
            {"removed", [&] { return QFile::remove(renamed); }},
            {"a folder made", [&] { return folder.mkdir(made); }},
            {"a folder removed", [&] { return folder.rmdir(made); }},
        };
        for (const auto& [what, change] : changes) {
            ASSERT_TRUE(change()) << what;
            EXPECT_FALSE(wakesTheQtThread()) << "a file beside the path " << what << " woke the Qt thread";
        }
    }
    EXPECT_TRUE(seen_.empty()) << seen_.size() << " calls";
    ASSERT_NO_FATAL_FAILURE(write(path, "after"));
    EXPECT_TRUE(heard(0, QByteArray("after"))) << "the file's own change after them was not heard";
    const FileWatch::Wakes after = watch.wakes();
    EXPECT_GT(after.all, before.all) << "the file's own change did not wake the watch's thread";
    EXPECT_EQ(after.forOtherEntries, 0u) << "files beside the path woke the watch's thread";
}

INSTANTIATE_TEST_SUITE_P(FileWatch, FileWatchBeside,
                         ::testing::Values(BesideCase{"InTheFilesFolder", "home/Library/Sorvan"},
                                           BesideCase{"InTheHome", "home"},
                                           BesideCase{"InAFolderAboveTheHome", "."}),
                         [](const ::testing::TestParamInfo<BesideCase>& info) { return std::string(info.param.name); });

// Before the file is made, its folder is watched for the making of it, so each file made there
// wakes the watch's own thread (which tells them apart by name); the Qt thread still hears only
// of the file.
TEST_F(FileWatchQuiet, BeforeTheFileIsMadeFilesMadeBesideItWakeOnlyTheWatchsThread)
{
    const QString path = watched();
    ASSERT_TRUE(QFile::remove(path));
    const FileWatch watch(path, [this, path] { seen_.push_back(reads(path)); });
    settle();
    const QDir folder = QFileInfo(path).dir();
    for (int round = 1; round <= 3; ++round) {
        ASSERT_NO_FATAL_FAILURE(write(folder.filePath(QStringLiteral("other-%1.txt").arg(round)), "made"));
        EXPECT_FALSE(wakesTheQtThread()) << "a file made beside the missing path woke the Qt thread";
    }
    EXPECT_TRUE(seen_.empty()) << seen_.size() << " calls";
    // The watch's thread reads what the system reported in its own time.
    const QDeadlineTimer deadline(sorvan::testing::scaledDeadline(5000ms).count());
    while (watch.wakes().forOtherEntries == 0 && !deadline.hasExpired())
        std::this_thread::sleep_for(1ms);
    EXPECT_GT(watch.wakes().forOtherEntries, 0u) << "the folder is no longer watched for the file's making";
    ASSERT_NO_FATAL_FAILURE(write(path, "made"));
    EXPECT_TRUE(heard(0, QByteArray("made"))) << "the file's making was not heard";
}

// Sorvan's own save: its temporary file, made, written and synced beside the file, wakes
// nothing; the rename over the file is heard.
TEST_F(FileWatchQuiet, HearsAnAtomicSaveOnlyAtItsRename)
{
    const QString path = watched();
    const FileWatch watch(path, [this, path] { seen_.push_back(reads(path)); });
    settle();
    std::optional<bool> wokeBeforeTheRename;
    const std::optional<AtomicFileFailure> failure =
        writeFileAtomically(path, "saved", nullptr, [&](const QString&) -> std::optional<QString> {
            wokeBeforeTheRename = wakesTheQtThread();
            return std::nullopt;
        });
    ASSERT_FALSE(failure.has_value());
    ASSERT_TRUE(wokeBeforeTheRename.has_value());
    EXPECT_FALSE(*wokeBeforeTheRename) << "the save's temporary file woke the Qt thread";
    EXPECT_TRUE(heard(0, QByteArray("saved"))) << "the save was not heard";
    EXPECT_EQ(watch.wakes().forOtherEntries, 0u) << "the save's temporary file woke the watch's thread";
}

// Another program makes the folders and the file after a walk of the path found them missing
// and before that walk's watches: the path is walked again after them, so the file made
// meanwhile is watched.
TEST_F(WatchFixture, WatchesWhatWasMadeBetweenAWalkAndItsWatches)
{
    ASSERT_TRUE(root_.isValid());
    const QDir folder(root_.path());
    const QString path = folder.filePath(QStringLiteral("home/Library/catalog.json"));
    auto made = std::make_shared<std::atomic<bool>>(false);
    const FileWatch watch(
        path, [this, path] { seen_.push_back(reads(path)); },
        [made, folder] {
            if (made->exchange(true))
                return;
            EXPECT_TRUE(folder.mkpath(QStringLiteral("home/Library")));
            write(folder.filePath(QStringLiteral("home/Library/catalog.json")), "meanwhile");
        },
        FileWatch::stopBound);
    settle();
    ASSERT_TRUE(made->load());
    const std::size_t from = seen_.size();
    ASSERT_NO_FATAL_FAILURE(write(path, "after"));
    EXPECT_TRUE(heard(from, QByteArray("after"))) << "the file made meanwhile is not watched";
}

// The watch's thread held in a call on a disk that hangs: the watch goes within its bound,
// leaving the thread behind with what it uses; released, the thread ends by itself.
TEST_F(FileWatchQuiet, GoesWithinItsBoundWhileItsThreadIsHeld)
{
    struct HeldWalk {
        std::atomic<bool> armed{false};
        std::promise<void> entered;
        std::shared_future<void> released;
        std::promise<void> gone;
        HeldWalk() = default;
        HeldWalk(const HeldWalk&) = delete;
        HeldWalk& operator=(const HeldWalk&) = delete;
        ~HeldWalk() { gone.set_value(); }
    };
    std::promise<void> release;
    auto held = std::make_shared<HeldWalk>();
    held->released = release.get_future().share();
    std::future<void> entered = held->entered.get_future();
    std::future<void> gone = held->gone.get_future();
    const QString path = watched();
    {
        const FileWatch watch(
            path, [this, path] { seen_.push_back(reads(path)); },
            [held] {
                if (!held->armed.exchange(false))
                    return;
                held->entered.set_value();
                held->released.wait();
            },
            20ms);
        settle();
        held->armed = true;
        ASSERT_NO_FATAL_FAILURE(write(path, "changed"));
        ASSERT_EQ(entered.wait_for(sorvan::testing::scaledDeadline(5000ms)), std::future_status::ready)
            << "the change did not reach the watch's thread";
    }
    held.reset();
    release.set_value();
    EXPECT_EQ(gone.wait_for(sorvan::testing::scaledDeadline(5000ms)), std::future_status::ready)
        << "the thread left behind did not end once released";
}

} // namespace
} // namespace sorvan
