// `sorvan_bare_timer`: a Qt program that does nothing but run a repeating 80 ms timer, the rate
// of the live session's tick, on whatever display its platform connects to. The least an idle
// tick of that rate can cost there: the baseline of the real-display idle benchmark. It says
// "ticking" on its standard error at its first tick, then ticks until it is ended.
#include <QGuiApplication>
#include <QTimer>

#include <chrono>
#include <cstdio>
#include <utility>

int main(int argc, char** argv)
{
    using namespace std::chrono_literals;
    QGuiApplication application(argc, argv);
    QTimer tick;
    bool told = false;
    QObject::connect(&tick, &QTimer::timeout, [&told] {
        if (std::exchange(told, true))
            return;
        std::fputs("ticking\n", stderr);
        std::fflush(stderr);
    });
    tick.start(80ms);
    return application.exec();
}
