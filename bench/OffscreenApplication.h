#pragma once

#include <QApplication>

namespace sorvan::bench {

// Widgets need an application object; the offscreen platform needs no screen. Made once,
// at the first call.
inline void ensureOffscreenApplication()
{
    static int argc = 1;
    static char name[] = "sorvan-benchmark";
    static char* argv[] = {name, nullptr};
    if (QApplication::instance())
        return;
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    static QApplication application(argc, argv);
}

} // namespace sorvan::bench
