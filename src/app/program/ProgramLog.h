#pragma once

#include <QString>
#include <QtGlobal>

#include <cstdio>
#include <memory>
#include <mutex>

class QFile;

namespace sorvan {

// Where the program's log goes: every line to a file of the simulated home, and to the
// console (standard error) the warnings (Qt's and other libraries') and errors only, not
// Sorvan's own notices, or everything when asked to be verbose. Lines come from any thread.
class ProgramLog {
public:
    // "Library/Logs/Sorvan/sorvan.log" of the home.
    static QString pathIn(const QString& homePath);

    // Opens the file for appending, its folder made when missing; a file that cannot be
    // opened leaves the console as the only place, and says so there. An empty path: the
    // console only, without a word (a home that cannot hold the file).
    ProgramLog(const QString& filePath, bool verbose, std::FILE* console);
    ~ProgramLog();
    ProgramLog(const ProgramLog&) = delete;
    ProgramLog& operator=(const ProgramLog&) = delete;

    bool writesFile() const;
    void write(QtMsgType type, const QMessageLogContext& context, const QString& message);

    // Makes this log Qt's message handler until it is destroyed.
    void install();

private:
    static void handle(QtMsgType type, const QMessageLogContext& context, const QString& message);

    std::mutex mutex_;
    std::unique_ptr<QFile> file_;
    bool verbose_;
    std::FILE* console_;
    bool installed_ = false;
    QtMessageHandler replaced_ = nullptr;
};

} // namespace sorvan
