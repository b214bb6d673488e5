#include "LiveSceneTest.h"

namespace sorvan::test {

namespace {

const QRegularExpression presented(QStringLiteral("WorkspaceSession: presented frame="));

std::optional<QRectF> frameIn(const QString& text)
{
    static const QRegularExpression numbers(
        QStringLiteral("\\(([-0-9.]+), ([-0-9.]+), ([-0-9.]+), ([-0-9.]+)\\)"));
    const auto match = numbers.match(text);
    if (!match.hasMatch())
        return std::nullopt;
    return QRectF(match.captured(1).toDouble(), match.captured(2).toDouble(), match.captured(3).toDouble(),
                  match.captured(4).toDouble());
}

} // namespace

std::optional<QRectF> LiveSceneTest::startLiveScene(const QString& setupPath)
{
    startSorvan({QStringLiteral("--workspace-demo")}, setupPath);
    if (::testing::Test::HasFatalFailure())
        return std::nullopt;
    return presentedPanel(sorvan().waitForLine(presented));
}

std::optional<QRectF> LiveSceneTest::presentedPanel(const QString& line) const
{
    // The panel's frame is logged with y up from the primary display's bottom.
    const auto frame = frameIn(line.section(QStringLiteral("frame="), 1));
    if (!frame)
        return std::nullopt;
    return QRectF(frame->x(), primaryDisplayHeight - frame->y() - frame->height(), frame->width(), frame->height());
}

std::optional<QRectF> LiveSceneTest::presentedPane(const QString& line, const QString& bundleIdentifier) const
{
    return frameIn(line.section(QStringLiteral("panes=") + bundleIdentifier, 1));
}

QPoint LiveSceneTest::onPanel(const QRectF& panel, QPointF offset) const
{
    return display().toScreen(panel.topLeft() + offset).toPoint();
}

std::optional<NativeWindow> LiveSceneTest::openPicker(const QRectF& panel)
{
    // "Add App" at the right of the panel's header.
    x().glideTo(onPanel(panel, {987, 22}));
    x().click();
    return waitForSettledWindow(titled(QStringLiteral("Add Application Window")));
}

std::optional<QRectF> LiveSceneTest::addSafari(const QRectF& panel)
{
    const auto picker = openPicker(panel);
    if (!picker)
        return std::nullopt;
    const qsizetype mark = sorvan().lineCount();
    // Safari's row (the list is sorted by application), then "Add Selected Window".
    x().glideTo(picker->geometry.topLeft() + QPoint(126, 239));
    x().click();
    x().glideTo(picker->geometry.topLeft() + QPoint(452, 504));
    x().click();
    return presentedPane(
        sorvan().waitForLine(QRegularExpression(QStringLiteral("presented frame=.*panes=com.apple.Safari")), mark),
        QStringLiteral("com.apple.Safari"));
}

std::optional<LiveSceneTest::SceneWithSafari> LiveSceneTest::startWithSafari(const QString& setupPath)
{
    const auto panel = startLiveScene(setupPath);
    if (!panel) {
        ADD_FAILURE() << "the live Scene did not show";
        return std::nullopt;
    }
    const auto pane = addSafari(*panel);
    if (!pane) {
        ADD_FAILURE() << "Safari was not added";
        return std::nullopt;
    }
    return SceneWithSafari{*panel, *pane};
}

} // namespace sorvan::test
