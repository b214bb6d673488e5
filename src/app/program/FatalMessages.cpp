/*
 * Keeps one countdown for warnings and one for errors, each set from the environment at
 * construction and lowered by messages of its own type; the message that takes a countdown from 1
 * to 0 is reported as fatal.
 */
#include "app/program/FatalMessages.h"

#include <QByteArray>

namespace sorvan {

namespace {

int countdown(const char* name)
{
    const QByteArray text = qgetenv(name);
    if (text.isEmpty())
        return 0;
    bool number = false;
    // Base 0 reads C prefixes, so "0x10" gives 16 and "010" gives 8; "yes" does not parse and
    // gives 1.
    const int value = text.toInt(&number, 0);
    return number ? value : 1;
}

// The message that brings the countdown from 1 to 0 is fatal; at 0 it stops.
bool countsDownToTheEnd(std::atomic<int>& countdown)
{
    return countdown.load(std::memory_order_relaxed) != 0 && countdown.fetch_sub(1, std::memory_order_relaxed) == 1;
}

} // namespace

FatalMessages::FatalMessages()
    : warnings_(countdown("QT_FATAL_WARNINGS"))
    , errors_(countdown("QT_FATAL_CRITICALS"))
{
}

FatalMessages::Ending FatalMessages::count(QtMsgType type)
{
    switch (type) {
    case QtFatalMsg:
        return Ending::fatal;
    case QtCriticalMsg:
        return countsDownToTheEnd(errors_) ? Ending::errorMadeFatal : Ending::none;
    case QtWarningMsg:
        return countsDownToTheEnd(warnings_) ? Ending::warningMadeFatal : Ending::none;
    case QtDebugMsg:
    case QtInfoMsg:
        break;
    }
    return Ending::none;
}

} // namespace sorvan
