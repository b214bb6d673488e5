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

QPoint LiveSceneTest::pickerRow(const NativeWindow& picker, qsizetype index)
{
    // The list starts 104 pixels below the content's top; its rows are 54 high.
    return picker.geometry.topLeft() + QPoint(126, 104 + static_cast<int>(index) * 54 + 27);
}

std::optional<QStringList> LiveSceneTest::waitForPickerList(const QString& mode, qsizetype from)
{
    const QString line = sorvan().waitForLine(
        QRegularExpression(QStringLiteral("picker listed mode=") + mode + QStringLiteral(" rows=")), from);
    if (line.isEmpty())
        return std::nullopt;
    return line.section(QStringLiteral(" rows="), 1).split(QLatin1Char(','), Qt::SkipEmptyParts);
}

bool LiveSceneTest::waitForPickerSelection(const QString& mode, const QString& application)
{
    const QString wanted = QStringLiteral("mode=") + mode + QStringLiteral(" row=");
    const QString app = QStringLiteral(" app=") + application;
    return sorvan().waitUntil([&] {
        // The latest choice counts: the picker logs each change once.
        const QStringList& lines = sorvan().lines();
        for (qsizetype index = lines.size() - 1; index >= 0; --index) {
            const QString& line = lines[index];
            const qsizetype at = line.indexOf(QStringLiteral("picker selected "));
            if (at < 0)
                continue;
            return line.indexOf(wanted, at) >= 0 && line.endsWith(app);
        }
        return false;
    });
}

std::optional<QRectF> LiveSceneTest::addSafari(const QRectF& panel)
{
    const qsizetype opened = sorvan().lineCount();
    const auto picker = openPicker(panel);
    if (!picker)
        return std::nullopt;
    // The list fills as each application's windows are read, and rows move as it does: a row
    // is clicked once the whole list is there.
    const auto rows = waitForPickerList(QStringLiteral("windows"), opened);
    if (!rows) {
        ADD_FAILURE() << "the picker did not list the open windows";
        return std::nullopt;
    }
    const qsizetype safari = rows->indexOf(QStringLiteral("com.apple.Safari"));
    if (safari < 0 || safari > 5) {
        ADD_FAILURE() << "Safari's window is not among the picker's first rows: " << rows->join(u',').toStdString();
        return std::nullopt;
    }
    x().glideTo(pickerRow(*picker, safari));
    x().click();
    if (!waitForPickerSelection(QStringLiteral("windows"), QStringLiteral("com.apple.Safari"))) {
        ADD_FAILURE() << "the click did not choose Safari's window";
        return std::nullopt;
    }
    const qsizetype mark = sorvan().lineCount();
    // "Add Selected Window".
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
