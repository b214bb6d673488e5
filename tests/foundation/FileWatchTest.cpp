// A watch of one file on the real file system, through the Qt event loop: every way the file
// can change is heard, and heard again after the file was replaced.
#include "foundation/FileWatch.h"
#include "foundation/testing/TestDeadline.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <chrono>
#include <cstdio>
#include <functional>
#include <ostream>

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

struct ChangeCase {
    const char* name;
    // Makes what is there before the watch starts; returns the path watched.
    std::function<QString(const QDir& folder)> prepare;
    // Changes the file; `round` counts from 1.
    std::function<void(const QDir& folder, int round)> change;
};

void PrintTo(const ChangeCase& c, std::ostream* os)
{
    *os << c.name;
}

class FileWatchChange : public ::testing::TestWithParam<ChangeCase> {
protected:
    // Runs the event loop until the watch has called `calls` times in all, or the deadline.
    bool heard(int calls)
    {
        const QDeadlineTimer deadline(sorvan::testing::scaledDeadline(5000ms).count());
        while (calls_ < calls && !deadline.hasExpired())
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
        return calls_ >= calls;
    }

    int argc_ = 1;
    char name_[17] = "foundation_tests";
    char* argv_[2] = {name_, nullptr};
    QCoreApplication app_{argc_, argv_};
    QTemporaryDir root_;
    int calls_ = 0;
};

TEST_P(FileWatchChange, IsHeardEveryTime)
{
    ASSERT_TRUE(root_.isValid());
    const QDir folder(root_.path());
    const QString path = GetParam().prepare(folder);
    const FileWatch watch(path, [this] { ++calls_; });

    for (int round = 1; round <= 3; ++round) {
        SCOPED_TRACE(round);
        const int before = calls_;
        GetParam().change(folder, round);
        EXPECT_TRUE(heard(before + 1));
    }
}

INSTANTIATE_TEST_SUITE_P(
    FileWatch, FileWatchChange,
    ::testing::Values(
        ChangeCase{"WrittenInPlace",
                   [](const QDir& folder) {
                       write(folder.filePath(QStringLiteral("catalog.json")), "{}");
                       return folder.filePath(QStringLiteral("catalog.json"));
                   },
                   [](const QDir& folder, int round) {
                       write(folder.filePath(QStringLiteral("catalog.json")), QByteArray::number(round));
                   }},
        ChangeCase{"ReplacedByARename",
                   [](const QDir& folder) {
                       write(folder.filePath(QStringLiteral("catalog.json")), "{}");
                       return folder.filePath(QStringLiteral("catalog.json"));
                   },
                   [](const QDir& folder, int round) {
                       replace(folder.filePath(QStringLiteral("catalog.json")), QByteArray::number(round));
                   }},
        ChangeCase{"MadeRemovedAndMadeAgain",
                   [](const QDir& folder) { return folder.filePath(QStringLiteral("catalog.json")); },
                   [](const QDir& folder, int round) {
                       const QString path = folder.filePath(QStringLiteral("catalog.json"));
                       if (round == 2)
                           ASSERT_TRUE(QFile::remove(path));
                       else
                           write(path, QByteArray::number(round));
                   }},
        ChangeCase{"InAFolderNotMadeYet",
                   [](const QDir& folder) { return folder.filePath(QStringLiteral("Library/Sorvan/catalog.json")); },
                   [](const QDir& folder, int round) {
                       if (round == 1) {
                           ASSERT_TRUE(folder.mkpath(QStringLiteral("Library/Sorvan")));
                           return;
                       }
                       replace(folder.filePath(QStringLiteral("Library/Sorvan/catalog.json")), QByteArray::number(round));
                   }},
        ChangeCase{"BehindALinkReplacedInItsTargetsFolder",
                   [](const QDir& folder) {
                       EXPECT_TRUE(folder.mkpath(QStringLiteral("drive")));
                       EXPECT_TRUE(folder.mkpath(QStringLiteral("home")));
                       write(folder.filePath(QStringLiteral("drive/catalog.json")), "{}");
                       EXPECT_TRUE(QFile::link(QStringLiteral("../drive/catalog.json"),
                                               folder.filePath(QStringLiteral("home/catalog.json"))));
                       return folder.filePath(QStringLiteral("home/catalog.json"));
                   },
                   [](const QDir& folder, int round) {
                       replace(folder.filePath(QStringLiteral("drive/catalog.json")), QByteArray::number(round));
                   }}),
    [](const ::testing::TestParamInfo<ChangeCase>& info) { return std::string(info.param.name); });

} // namespace
} // namespace sorvan
