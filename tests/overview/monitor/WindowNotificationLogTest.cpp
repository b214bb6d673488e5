/*
 * Checks the window notification log by the bytes it leaves on disk: one compact, sorted JSON
 * object per record, appended to what is there, with the file moved to ".previous" once it has
 * passed 2,000,000 bytes. A test prepares files below a temporary folder, writes through the
 * fixture's log and reads the files back. The virtual clock fixes the times and the capture holds
 * what is logged, so whole lines can be compared.
 */
#include "overview/monitor/WindowNotificationLog.h"

#include "foundation/LogCapture.h"
#include "foundation/LogCategories.h"
#include "foundation/VirtualClock.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace sorvan {
namespace {

constexpr std::int32_t observerPID = 4321;

// A log in a fresh temporary folder, at "Logs/Sorvan/window-notifications.jsonl" below it, at
// the virtual clock's first moment (1,704,067,200 s after 1970).
class WindowNotificationLogTest : public ::testing::Test {
protected:
    QString path() const { return folder_.filePath(QStringLiteral("Logs/Sorvan/window-notifications.jsonl")); }
    QString previousPath() const { return path() + QStringLiteral(".previous"); }

    static QByteArray contents(const QString& path)
    {
        // "<missing>" tells a file that cannot be opened from an empty one, which reads as no
        // bytes.
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
    }
    // An ASSERT that fails here ends only this helper, not the test that called it. The QFile
    // closes at the end of its scope, so the bytes are written out before the log opens the same
    // path.
    static void fill(const QString& path, qint64 size, char byte = 'x')
    {
        QDir().mkpath(QFileInfo(path).absolutePath());
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        ASSERT_EQ(file.write(QByteArray(size, byte)), size);
    }
    // The values stand in the order record, process, window ID, notification, AX error, detail; an
    // absent one gives no key in the line.
    static WindowNotificationLogRecord permission()
    {
        return {QStringLiteral("permission"), std::nullopt, std::nullopt, std::nullopt, std::nullopt,
                QStringLiteral("AXIsProcessTrusted=true")};
    }

    static inline const QByteArray permissionLine =
        R"({"detail":"AXIsProcessTrusted=true","observerPID":4321,"record":"permission","time":1704067200.0})"
        "\n";

    // Members are built in this order and destroyed in reverse: the log takes its path from the
    // folder and also the clock, so it comes last.
    QTemporaryDir folder_;
    VirtualClock clock_;
    LogCapture capture_;
    WindowNotificationLog log_{path(), observerPID, clock_};
};

TEST_F(WindowNotificationLogTest, WritesCompactSortedLinesLeavingAbsentFieldsOut)
{
    log_.write(permission());
    const LiveProcessIdentity withoutLaunchDate{QStringLiteral("com.example.notes"), 77, std::nullopt};
    log_.write({QStringLiteral("detached"), withoutLaunchDate, std::nullopt, std::nullopt, std::nullopt, std::nullopt});
    // Counts from the clock's first moment: 1,704,067,200 s plus 250 ms is written as
    // 1704067200.25.
    clock_.advanceTo(std::chrono::milliseconds(250));
    const LiveProcessIdentity launched{QStringLiteral("com.example.notes"), 78,
                                       QDateTime::fromMSecsSinceEpoch(1'790'000'000'500, Qt::UTC)};
    log_.write({QStringLiteral("identity"), launched, 12u, QStringLiteral("AXMoved"), -25202,
                QStringLiteral("核对 AX 窗口编号：\"a/b\"")});

    // Keys are in alphabetical order, not that of the record's fields. A slash is escaped, Chinese
    // text stays as UTF-8, and a time in whole seconds keeps its ".0".
    const QByteArray expected =
        permissionLine
        + R"({"bundleID":"com.example.notes","observerPID":4321,"pid":77,"record":"detached","time":1704067200.0})"
          "\n"
        + QByteArray(R"({"axError":-25202,"bundleID":"com.example.notes","detail":"核对 AX 窗口编号：\"a\/b\"",)"
                     R"("launchDate":1790000000.5,"notification":"AXMoved","observerPID":4321,"pid":78,)"
                     R"("record":"identity","time":1704067200.25,"windowID":12})"
                     "\n");
    EXPECT_EQ(contents(path()), expected);
    EXPECT_EQ(capture_.texts(lcWindowNotifications()).size(), 3);
    EXPECT_EQ(capture_.texts(lcWindowNotifications()).front().toUtf8() + '\n', permissionLine);
}

TEST_F(WindowNotificationLogTest, AppendsToAnExistingFile)
{
    // These ten bytes end in no newline, and the log adds none before its own line.
    fill(path(), 10);
    log_.write(permission());
    EXPECT_EQ(contents(path()), QByteArray(10, 'x') + permissionLine);
}

// The size before the write decides: at 2,000,000 the 98-byte line is still appended, and the file
// ends at 2,000,098.
struct RotationCase {
    const char* name;
    qint64 existingSize;
    bool rotates;
};

void PrintTo(const RotationCase& c, std::ostream* os)
{
    *os << c.name;
}

class WindowNotificationLogRotation : public WindowNotificationLogTest,
                                      public ::testing::WithParamInterface<RotationCase> {};

TEST_P(WindowNotificationLogRotation, MovesAFilePastTheLimitToPreviousFirst)
{
    // Different fill bytes show which file ended up where: a rotation replaces the older
    // ".previous", so its five 'p' are gone.
    fill(previousPath(), 5, 'p');
    fill(path(), GetParam().existingSize);
    log_.write(permission());

    if (GetParam().rotates) {
        EXPECT_EQ(contents(previousPath()), QByteArray(GetParam().existingSize, 'x'));
        EXPECT_EQ(contents(path()), permissionLine);
    } else {
        EXPECT_EQ(contents(previousPath()), QByteArray(5, 'p'));
        EXPECT_EQ(contents(path()), QByteArray(GetParam().existingSize, 'x') + permissionLine);
    }
}

INSTANTIATE_TEST_SUITE_P(Sizes, WindowNotificationLogRotation,
                         ::testing::Values(RotationCase{"AtTheLimit", 2'000'000, false},
                                           RotationCase{"OneBytePast", 2'000'001, true}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(WindowNotificationLogTest, ANewFileRotatesOnceItGrewPastTheLimit)
{
    // The line has 98 bytes: 1,999,903 + 98 = 2,000,001. The first write appends, the second finds
    // the file past the limit and moves it away.
    fill(path(), 2'000'000 - static_cast<qint64>(permissionLine.size()) + 1);
    log_.write(permission());  // now one byte past the limit
    log_.write(permission());
    EXPECT_EQ(contents(path()), permissionLine);
    EXPECT_EQ(QFileInfo(previousPath()).size(), 2'000'001);
}

// A home that cannot be written (read-only, or a file where the folder goes) fails every
// record alike: the failure is logged once while it lasts, and the log is written once it ends.
TEST_F(WindowNotificationLogTest, AnUncreatableFolderLogsOneErrorWhileItLastsAndCreatesNothing)
{
    const auto errors = [&] {
        QStringList texts;
        for (const LogRecord& record : capture_.records()) {
            if (record.level == LogLevel::error)
                texts.append(record.text);
        }
        return texts;
    };
    const QString blocker = folder_.filePath(QStringLiteral("Logs"));
    fill(blocker, 3);  // a file where the folder would go
    for (int record = 0; record < 3; ++record)
        log_.write(permission());
    ASSERT_EQ(errors().size(), 1);
    EXPECT_TRUE(errors().front().startsWith(QStringLiteral("notification log write failed: "))) << errors().front().toStdString();
    EXPECT_FALSE(QFileInfo::exists(path()));
    EXPECT_EQ(contents(blocker), QByteArray(3, 'x'));

    ASSERT_TRUE(QFile::remove(blocker));
    log_.write(permission());
    // One line only: the three records that failed are not written later.
    EXPECT_EQ(contents(path()), permissionLine);
    EXPECT_EQ(errors().size(), 1);
}

} // namespace
} // namespace sorvan
