/*
 * Builds a drawer controller on a virtual loop, with in-memory defaults and fake mouse and display
 * sources, so that tests drive its animations without real waiting. SetUp makes the notification
 * centre first because the defaults are built on it. A test then adjusts the fixture's members and
 * calls makeController; openDrawer and openWithPreview come after that, since both dereference the
 * controller.
 */
#include "DrawerPanelFixture.h"

#include "app/drawer/DrawerSurfaceView.h"
#include "app/drawer/MenuBarDrawerPanel.h"

#include <QEvent>
#include <QPainter>

namespace sorvan {

DrawerStandInContent::DrawerStandInContent(QString title, QColor accent, int rows)
    : title_(std::move(title)), accent_(std::move(accent)), rows_(rows)
{
}

void DrawerStandInContent::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QColor text = palette().color(QPalette::WindowText);
    QFont font = painter.font();
    font.setPixelSize(15);
    font.setBold(true);
    painter.setFont(font);
    painter.setPen(text);
    painter.drawText(QRectF(20, 16, width() - 40, 24), Qt::AlignLeft | Qt::AlignVCenter, title_);
    painter.setPen(Qt::NoPen);
    for (int row = 0; row < rows_; ++row) {
        QColor fill = accent_;
        fill.setAlphaF(row == 0 ? 0.55f : 0.22f);
        painter.setBrush(fill);
        // Rows are 56 high at a pitch of 68, which leaves gaps of 12: row 0 spans 56 to 112 and
        // row 1 starts at 124.
        painter.drawRoundedRect(QRectF(16, 56 + row * 68, width() - 32, 56), 12, 12);
    }
}

void DrawerStandInContent::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::LanguageChange)
        ++languageChanges;
}

void DrawerPanelTest::SetUp()
{
    center = std::make_shared<platform::NotificationCenter>(loop.executor());
    defaults = std::make_shared<platform::InMemoryUserDefaults>(center);
}

void DrawerPanelTest::TearDown()
{
    // The controller goes before the loop is drained, so that work still queued runs while the
    // loop, the centre and the defaults exist.
    controller.reset();
    loop.runUntilIdle();
}

void DrawerPanelTest::makeController(bool systemHasGlass, std::shared_ptr<const platform::ScreenMapping> mapping)
{
    if (!mapping)
        mapping = std::make_shared<platform::IdentityScreenMapping>();
    // The shared pointers are copied here, so assigning another compositing later does not reach
    // this controller. The two lambdas read the fixture's members at each call instead: a test may
    // move the pointer or set stopOperation afterwards, and an empty stopOperation answers false.
    controller = MenuBarDrawerPanelController::create({
        .mainExecutor = loop.executor(),
        .clock = loop.clock(),
        .screenMapping = std::move(mapping),
        .globalMouseMonitor = globalMonitor,
        .workspaceNotifications = center,
        .defaultNotifications = center,
        .userDefaults = defaults,
        .displaySettings = displaySettings,
        .systemHasGlass = systemHasGlass,
        .compositing = compositing,
        .pointerLocation = [this] { return pointer; },
        .stopOperation = [this] { return stopOperation && stopOperation(); },
    });
    controller->panel().setPalette(views::ViewEnvironment::palette(views::Appearance::light));
    controller->surface().listHost = MenuBarDrawerPanelController::installHostedView(
        std::make_unique<DrawerStandInContent>(QStringLiteral("Sorvan"), QColor(8, 99, 115), 9),
        *controller->surface().listContent());
}

void DrawerPanelTest::openDrawer()
{
    controller->show(0, anchorFrame, visibleFrame);
    loop.runUntilIdle();
}

void DrawerPanelTest::openWithPreview()
{
    openDrawer();
    controller->showPreview(preview());
    loop.runUntilIdle();
}

double DrawerPanelTest::runToEnd()
{
    // The clock is virtual, so the difference is the time the pending steps asked for, not the
    // time the test took.
    const double start = loop.clock().uptime();
    loop.runUntilIdle();
    return loop.clock().uptime() - start;
}

std::unique_ptr<DrawerStandInContent> DrawerPanelTest::preview(const QString& title)
{
    return std::make_unique<DrawerStandInContent>(title, QColor(200, 120, 40), 3);
}

} // namespace sorvan
