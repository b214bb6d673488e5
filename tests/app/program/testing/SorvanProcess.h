#pragma once

#include "foundation/testing/ChildProcess.h"

#include <QRegularExpression>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace sorvan::test {

// The built sorvan program as a person starts it, in a simulated home, with every log line on
// its standard error (--verbose). The log is the test's clock: a test waits for a line, or for
// a condition it checks between lines, up to a deadline.
class SorvanProcess {
public:
    using Clock = testing::ChildProcess::Clock;
    static constexpr std::chrono::seconds defaultTimeout{15};

    // `platform`: the environment entries naming where the program shows ("DISPLAY=:3" and
    // "QT_QPA_PLATFORM=xcb" on an X server, "QT_QPA_PLATFORM=offscreen" without one).
    // `arguments` follow the setup file: `setupPath`, or resources/sim/default-setup.json.
    // `dataHome`: the folder the simulated home goes into (a fresh one of its own when empty),
    // so that a second program can start on the home of a first.
    // `program`: the executable, the built sorvan when empty.
    // With `consoleFull`, its standard error is a pipe already full when it starts, as a
    // console nobody reads.
    SorvanProcess(const std::vector<std::string>& platform, const QStringList& arguments = {},
                  const QString& setupPath = {}, const QString& dataHome = {}, const std::string& program = {},
                  bool consoleFull = false);

    // The default setup's file.
    static QString defaultSetupPath();
    // Writes the default setup with its home at `home` as "setup.json" in `folder`: its path,
    // empty when it could not be written.
    static QString defaultSetupWithHome(const QString& folder, const QString& home);
    // The program as sorvan runs it, but on a disk that hangs in a save of the Scene catalog
    // whose bytes hold the text its environment's SORVAN_HELD_CATALOG_TEXT gives: that save
    // never returns, as its log line "event=catalogSaveHeld" says. With SORVAN_HELD_FILES_SECONDS
    // that save also keeps the process's files open past its end, and with SORVAN_HELD_LOG_TEXT
    // its log's disk stops too (see heldLogProgramPath).
    static std::string heldCatalogProgramPath();
    // The program as sorvan runs it, but its log's file on a disk that stops answering in the
    // first write whose lines hold the text its environment's SORVAN_HELD_LOG_TEXT gives: that
    // write and every later one never return, as its line "event=logWriteHeld" says.
    static std::string heldLogProgramPath();

    long pid() const;
    // The folder the simulated home went into ("sorvan-sim" in it, unless the setup names one).
    const QString& dataHome() const { return dataHome_; }
    // Lines so far: a mark to wait for later lines from.
    qsizetype lineCount() const { return lines_.size(); }
    const QStringList& lines() const { return lines_; }

    // Deadlines are stretched by the factor a slow build's run sets (testing::scaledDeadline).
    // The first line from `from` on that matches; empty when none came before the deadline.
    QString waitForLine(const QRegularExpression& pattern, qsizetype from = 0,
                        std::chrono::milliseconds timeout = defaultTimeout);
    // Checks `condition` whenever the program says something, and at least every 20 ms
    // (for what shows on the screen without a log line); false when the deadline passed.
    bool waitUntil(const std::function<bool()>& condition, std::chrono::milliseconds timeout = defaultTimeout);

    // The program's last lines, for a failure's message.
    QString tail(int count = 30) const;

    // Sends `signal` and waits until the program has ended, reading its last lines: its exit
    // status (-1 when the signal killed it), or nothing when it still runs at the deadline.
    std::optional<int> endWith(int signal, std::chrono::milliseconds timeout = defaultTimeout);
    // Sends `signal` and returns at once.
    void send(int signal);
    // Whether the program catches SIGTERM, SIGINT and SIGHUP by now: the moment its handlers are
    // in place, the earliest it can hear a signal at all.
    bool catchesQuitSignals() const;
    // Waits until the program has ended (by itself, or by what was sent to it), reading its last
    // lines: its exit status as endWith gives it, or nothing when it still runs at the deadline.
    std::optional<int> waitForEnd(std::chrono::milliseconds timeout = defaultTimeout);
    // The console's reader goes away (piped to a program that ended, as `| head -c 3000`):
    // nothing more of the program's standard error is read.
    void closeTheConsole();
    // For a console nobody reads: these never read the program's standard error.
    // Waits until the log's file in the default home holds a line that matches.
    bool waitForLineInTheLogFile(const QRegularExpression& pattern, std::chrono::milliseconds timeout = defaultTimeout);
    // Waits until the program has ended: its exit status (-1 when a signal killed it), or
    // nothing when it still runs at the deadline.
    std::optional<int> waitForEndUnread(std::chrono::milliseconds timeout = defaultTimeout);

    // Ends the program (as the system asks a program to quit) and reads its last words.
    void stop();
    // What a sanitizer of the program's build reported (each report from its first line on):
    // a fault of the program, even when every step of the test went as it should.
    QStringList sanitizerReports() const;

private:
    // False once the program's output has ended.
    bool readUntil(Clock::time_point deadline);

    QTemporaryDir home_;
    QString dataHome_;
    std::unique_ptr<testing::ChildProcess> process_;
    QStringList lines_;
    std::size_t consumed_ = 0;
};

} // namespace sorvan::test
