#pragma once

#include <QApplication>

namespace sorvan::bench {

// Widgets need an application object; the offscreen platform needs no screen. Made once,
// at the first call, and never destroyed: as a static it would be torn down among the exit
// handlers after Qt's own statics (its input devices) and crash the process on the way out.
inline void ensureOffscreenApplication()
{
    static int argc = 1;
    static char name[] = "sorvan-benchmark";
    static char* argv[] = {name, nullptr};
    if (QApplication::instance())
        return;
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    static const QApplication* const application = new QApplication(argc, argv);
    (void)application;
}

} // namespace sorvan::bench
