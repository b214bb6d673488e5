#pragma once

#include <QtGlobal>

#include <atomic>

namespace sorvan {

// Which of Qt's messages end the program once the message handler returns: a fatal one, and
// the warning or error that QT_FATAL_WARNINGS or QT_FATAL_CRITICALS makes fatal. Qt counts
// those itself and tells no handler, so this counts the messages the handler is given the way
// Qt does: "1" (or a text that is no number) makes the first fatal, "N" the Nth, "0" none; an
// error counts for QT_FATAL_CRITICALS alone. The log can then write the line that ends the
// program, and the lines before it, before it ends.
class FatalMessages {
public:
    enum class Ending { none, fatal, warningMadeFatal, errorMadeFatal };

    // Reads the environment now.
    FatalMessages();

    // Any thread, once for each message the handler is given: whether, and why, Qt ends the
    // program on it.
    Ending count(QtMsgType type);

private:
    std::atomic<int> warnings_;
    std::atomic<int> errors_;
};

} // namespace sorvan
