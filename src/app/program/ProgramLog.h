#pragma once

#include "app/program/LogSink.h"
#include "foundation/QuitBounds.h"

#include <QString>
#include <QtGlobal>

#include <chrono>
#include <cstdio>
#include <exception>
#include <memory>

namespace sorvan {

// Where the program's log goes: every line to a file of the simulated home, and to the
// console (standard error) the warnings (Qt's and other libraries') and errors only, not
// Sorvan's own notices, or everything when asked to be verbose. Lines come from any thread.
// The file is written by a thread of its own (LogWriter): no thread that logs waits on its
// disk. The console is written by a thread of its own too, in the order of the lines; while
// the program starts it may hold them, so that a refused start says what to do first. A
// console whose reader went ends nothing (ignoreClosedPipes): its lines are dropped.
class ProgramLog {
public:
    // "Library/Logs/Sorvan/sorvan.log" of the home.
    static QString pathIn(const QString& homePath);

    // Opens the file for appending, its folder made when missing; a file that cannot be
    // opened leaves the console as the only place, and says so there. An empty path: the
    // console only, without a word (a home that cannot hold the file). `wrapFile`, for tests,
    // puts a sink of its own in the file's place. With ConsoleAtStart::held the console's lines
    // wait for endStart(), a fault's line, or the close.
    enum class ConsoleAtStart { atOnce, held };
    ProgramLog(const QString& filePath, bool verbose, std::FILE* console, const LogSinkWrapper& wrapFile = {},
               ConsoleAtStart consoleAtStart = ConsoleAtStart::atOnce);
    // Closes within LogWriter::closeBound unless closed before.
    ~ProgramLog();
    ProgramLog(const ProgramLog&) = delete;
    ProgramLog& operator=(const ProgramLog&) = delete;

    bool writesFile() const;
    void write(QtMsgType type, const QMessageLogContext& context, const QString& message);
    // The start has ended: `words` for the console alone, as they are (a refusal to start,
    // said to the person), go out ahead of the lines it held, then every line as it comes.
    // Never waits on the console: a console nobody reads holds up no one.
    void endStart(const QByteArray& words = {});

    // The most a fault's line waits for its file and its console.
    static constexpr std::chrono::milliseconds fatalFlushBound{1000};
    // The most the close waits for the console to take its last lines.
    static constexpr std::chrono::milliseconds consoleCloseBound = quitBounds::consoleFlush;

    // Ends the file's writing: true once every line so far is in the file, within `bound`;
    // false when its disk held a write past it, which the console is told. Then the console's,
    // within consoleCloseBound. Neither takes more lines.
    bool close(std::chrono::milliseconds bound);

    // Makes this log Qt's message handler, and the one that says why std::terminate ended the
    // program, until it is destroyed. A message Qt ends the program on (a fatal one, or the
    // warning or error the environment makes fatal: FatalMessages) is a `fault` line saying so,
    // in the file, with the lines before it, before the handler returns.
    void install();

private:
    struct Core;
    struct Installed;
    static Installed& installed();
    static std::shared_ptr<Core> installedCore();
    static void handle(QtMsgType type, const QMessageLogContext& context, const QString& message);
    [[noreturn]] static void terminated();

    std::shared_ptr<Core> core_;
    bool installed_ = false;
    QtMessageHandler replaced_ = nullptr;
    std::terminate_handler replacedTermination_ = nullptr;
};

} // namespace sorvan
