#include "RealDisplayTest.h"

#include "platform/sim/SimCaptureFrame.h"

#include <QDir>

#include <csignal>

namespace sorvan::test {

namespace {

const QString viewerTitle = QStringLiteral("Sorvan — simulated desktop");

QString testName()
{
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    QString name = QString::fromUtf8(info->test_suite_name()) + QLatin1Char('.') + QString::fromUtf8(info->name());
    return name.replace(QLatin1Char('/'), QLatin1Char('_'));
}

} // namespace

void RealDisplayTest::TearDown()
{
    if (!program_)
        return;
    if (HasFailure()) {
        screenshot(QStringLiteral("failure"));
        ADD_FAILURE() << "The program's last lines:\n" << program_->tail().toStdString();
    }
    // Asked to quit as the system asks (a logout), the program ends by itself: one that had to
    // be killed would keep a person's session waiting.
    const std::optional<int> status = program_->endWith(SIGTERM);
    EXPECT_TRUE(status && *status >= 0) << "the program did not end when asked to quit; its last lines:\n"
                                        << program_->tail().toStdString();
    // The program's own output is read by the test, not shown: a sanitizer's report in it
    // would pass unseen.
    program_->stop();
    for (const QString& report : program_->sanitizerReports())
        ADD_FAILURE() << "The program's sanitizer reported:\n" << report.toStdString();
}

void RealDisplayTest::startSorvan(const QStringList& arguments, const QString& setupPath)
{
    // The suite runs offscreen; this program is on the X server.
    program_ = std::make_unique<SorvanProcess>(
        std::vector<std::string>{"DISPLAY=" + server_.displayName(), "QT_QPA_PLATFORM=xcb"}, arguments, setupPath);
    ASSERT_FALSE(program_->waitForLine(QRegularExpression(QStringLiteral("Status item configured"))).isEmpty())
        << "the program did not start";
    ASSERT_TRUE(waitForSettledWindow(titled(viewerTitle))) << "the viewer did not open";
    QImage seen;
    std::optional<QPoint> item;
    const bool drawn = waitForScreen(
        [&](const QImage& screen) {
            const auto found = findPrimaryDisplay(screen, primaryDisplayWidth);
            if (!found)
                return false;
            display_ = *found;
            item = findStatusItem(screen, display_);
            return item.has_value();
        },
        &seen);
    ASSERT_TRUE(drawn) << "the viewer shows no menu bar with a status item";
    statusItem_ = *item;
}

QColor RealDisplayTest::colourOf(const QString& bundleIdentifier)
{
    sim::SimProcess process;
    process.bundleIdentifier = bundleIdentifier;
    return QColor::fromRgb(sim::simApplicationColour(process));
}

std::vector<NativeWindow> RealDisplayTest::sorvanWindows() const
{
    std::vector<NativeWindow> windows;
    for (const NativeWindow& window : client_->topLevelWindows()) {
        if (window.viewable && program_ && window.pid == program_->pid())
            windows.push_back(window);
    }
    return windows;
}

RealDisplayTest::WindowTest RealDisplayTest::titled(const QString& title)
{
    return [title](const NativeWindow& window) { return window.title == title; };
}

std::optional<NativeWindow> RealDisplayTest::sorvanWindow(const WindowTest& which) const
{
    const std::vector<NativeWindow> windows = sorvanWindows();
    for (auto window = windows.rbegin(); window != windows.rend(); ++window) {
        if (which(*window))
            return *window;
    }
    return std::nullopt;
}

std::optional<NativeWindow> RealDisplayTest::waitForSettledWindow(const WindowTest& which)
{
    // Settled: the same geometry for longer than a few frames of any motion.
    constexpr auto still = std::chrono::milliseconds(150);
    std::optional<NativeWindow> last;
    auto since = SorvanProcess::Clock::now();
    const bool settled = program_->waitUntil([&] {
        const auto window = sorvanWindow(which);
        const auto now = SorvanProcess::Clock::now();
        if (!window || !last || window->geometry != last->geometry) {
            last = window;
            since = now;
            return false;
        }
        return now - since >= still;
    });
    return settled ? last : std::nullopt;
}

bool RealDisplayTest::waitForWindowGone(const WindowTest& which)
{
    return program_->waitUntil([&] { return !sorvanWindow(which); });
}

std::optional<NativeWindow> RealDisplayTest::drawerWindow() const
{
    // The drawer's window exists, unmapped, from the start; it is named after the program.
    std::optional<NativeWindow> drawer;
    for (const NativeWindow& window : client_->topLevelWindows()) {
        if (window.pid == program_->pid() && window.title == QStringLiteral("Sorvan"))
            drawer = window;
    }
    return drawer;
}

std::optional<NativeWindow> RealDisplayTest::openDrawer()
{
    std::optional<NativeWindow> drawer = drawerWindow();
    if (!drawer)
        return std::nullopt;
    client_->watchGeometry(drawer->id);
    client_->geometryChanges(drawer->id);
    drawerPlacements_.clear();
    const qsizetype mark = program_->lineCount();
    client_->glideTo(statusItem_);
    client_->click();
    // Open once its drawing has slid in; the window stands where it rests from the start.
    if (program_->waitForLine(QRegularExpression(QStringLiteral("Drawer opened")), mark).isEmpty())
        return std::nullopt;
    const bool mapped = program_->waitUntil([&] {
        const auto window = sorvanWindow([&](const NativeWindow& w) { return w.id == drawer->id; });
        if (window)
            drawer = window;
        return window.has_value();
    });
    if (!mapped)
        return std::nullopt;
    drawerPlacements_ = client_->geometryChanges(drawer->id);
    return drawer;
}

bool RealDisplayTest::waitForScreen(const std::function<bool(const QImage&)>& shows, QImage* seen)
{
    QImage screen;
    const bool shown = program_->waitUntil([&] {
        screen = client_->capture();
        return shows(screen);
    });
    if (seen)
        *seen = screen;
    return shown;
}

QImage RealDisplayTest::screenshot(const QString& name)
{
    const QImage screen = client_->capture();
    const QString folder = QStringLiteral(SORVAN_SCREENSHOT_DIR "/real-display");
    QDir().mkpath(folder);
    screen.save(folder + QLatin1Char('/') + testName() + QLatin1Char('-') + name + QStringLiteral(".png"));
    return screen;
}

} // namespace sorvan::test
