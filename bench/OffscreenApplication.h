#pragma once

#include <QApplication>

namespace sorvan::bench {

// Widgets need an application object; the offscreen platform needs no screen. Made once,
// on first use, and kept for the process.
inline void ensureApplication()
{
    static int argc = 1;
    static char name[] = "sorvan_bench";
    static char* argv[] = {name, nullptr};
    if (QApplication::instance())
        return;
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    static QApplication application(argc, argv);
}

} // namespace sorvan::bench
