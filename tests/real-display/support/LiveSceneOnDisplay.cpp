/*
 * Drives the live Scene as a person would, with clicks at fixed offsets from the panel, a pane or
 * the picker, and reads the outcome from the program's log. The frames logged at each presentation
 * become the rectangles that later clicks are aimed from. The waits for a listing, an attach or an
 * added window's presentation begin at a line count taken before the action, so that an older
 * matching line cannot answer for it.
 */
#include "LiveSceneOnDisplay.h"

namespace sorvan::test {

namespace {

const QRegularExpression presented(QStringLiteral("WorkspaceSession: presented frame="));

// Takes the first group of four numbers, so the caller cuts the text to begin at the one it wants:
// "(10, 20, 300, 200)" gives x 10, y 20, width 300, height 200.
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

std::optional<QRectF> LiveSceneOnDisplay::startLiveScene(const QString& setupPath)
{
    if (std::string why = start({QStringLiteral("--workspace-demo")}, setupPath); !why.empty())
        return fail<QRectF>(std::move(why));
    // When no line comes, the text is empty and holds no frame, so the one check below covers a
    // missing line and an unreadable frame alike.
    const auto panel = presentedPanel(sorvan().waitForLine(presented));
    return panel ? panel : fail<QRectF>("the live Scene did not show");
}

std::optional<QRectF> LiveSceneOnDisplay::presentedPanel(const QString& line) const
{
    // The panel's frame is logged with y up from the primary display's bottom.
    const auto frame = frameIn(line.section(QStringLiteral("frame="), 1));
    if (!frame)
        return std::nullopt;
    // Turned to y down: on a display 1200 high, a frame at y 100 and 700 high has its top at 1200
    // - 100 - 700 = 400.
    return QRectF(frame->x(), primaryDisplayHeight_ - frame->y() - frame->height(), frame->width(), frame->height());
}

std::optional<QRectF> LiveSceneOnDisplay::presentedPane(const QString& line, const QString& bundleIdentifier)
{
    // Entries "application:pid:window=(x, y, width, height)", one after another.
    const QString panes = line.section(QStringLiteral("panes="), 1);
    const QString entry = bundleIdentifier + QLatin1Char(':');
    // An entry counts only at the start or right after the bracket that closes the one before, so
    // a search for "b.notes" passes over "a.b.notes".
    const qsizetype at = panes.startsWith(entry) ? 0 : panes.indexOf(QStringLiteral(") ") + entry);
    if (at < 0)
        return std::nullopt;
    // The text may begin with the previous entry's closing bracket; the pattern needs an opening
    // one, so it still finds this entry's frame. Unlike the panel's, the frame is not turned over:
    // openPickerBeside takes its top as the upper edge.
    return frameIn(panes.mid(at));
}

QPoint LiveSceneOnDisplay::onPanel(const QRectF& panel, QPointF offset) const
{
    // The offset is added before the conversion, so it is in the units of the logged frame.
    return display().toScreen(panel.topLeft() + offset).toPoint();
}

std::optional<NativeWindow> LiveSceneOnDisplay::openPicker(const QRectF& panel)
{
    // "Add App" at the right of the panel's header, which widens as panes join.
    x().glideTo(onPanel(panel, {panel.width() - 93, 22}));
    x().click();
    return waitForSettledWindow(titled(QStringLiteral("Add Application Window")));
}

// Aims at the middle of a row: index 2 gives 104 + 108 + 27 = 239 pixels below the top. Nothing
// here scrolls, so the row must be in sight.
QPoint LiveSceneOnDisplay::pickerRow(const NativeWindow& picker, qsizetype index)
{
    // The list starts 104 pixels below the content's top; its rows are 54 high.
    return picker.geometry.topLeft() + QPoint(126, 104 + static_cast<int>(index) * 54 + 27);
}

std::optional<QStringList> LiveSceneOnDisplay::waitForPickerList(const QString& mode, qsizetype from)
{
    const QString line = sorvan().waitForLine(
        QRegularExpression(QStringLiteral("picker listed mode=") + mode + QStringLiteral(" rows=")), from);
    if (line.isEmpty())
        return std::nullopt;
    // The order is kept, so that an index here can go to pickerRow. A listing without rows gives
    // an empty list; only a listing that never came gives no value.
    return line.section(QStringLiteral(" rows="), 1).split(QLatin1Char(','), Qt::SkipEmptyParts);
}

// Takes no starting line: a choice that stood before the click satisfies it too, since a click on
// the row already chosen changes nothing to log.
bool LiveSceneOnDisplay::waitForPickerSelection(const QString& mode, const QString& application)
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
            // The application must end the line, so "com.a" does not match a choice of "com.ab".
            return line.indexOf(wanted, at) >= 0 && line.endsWith(app);
        }
        return false;
    });
}

std::optional<NativeWindow> LiveSceneOnDisplay::openPickerBeside(const QRectF& pane)
{
    // The pane's "···" at the right end of its header, above its window.
    x().glideTo(display().toScreen(QPointF(pane.right() - 17, pane.top() - 14)).toPoint());
    x().click();
    // The pane's menu, a window named after the program; "Add App Beside…" is its first item.
    const auto menu = waitForSettledWindow(titled(QStringLiteral("Sorvan")));
    if (!menu)
        return fail<NativeWindow>("the pane's menu did not open");
    x().glideTo(menu->geometry.topLeft() + QPoint(40, 11));
    x().click();
    return waitForSettledWindow(titled(QStringLiteral("Add Application Window")));
}

std::optional<NativeWindow> LiveSceneOnDisplay::openWindowList(const QRectF& panel, QStringList* rows,
                                                               const std::optional<QRectF>& besidePane)
{
    // Counted before the picker opens, since the list may be logged while the window is still
    // settling.
    const qsizetype opened = sorvan().lineCount();
    const auto picker = besidePane ? openPickerBeside(*besidePane) : openPicker(panel);
    if (!picker)
        return fail<NativeWindow>("the picker did not open");
    // The list fills as each application's windows are read, and rows move as it does: a row
    // is clicked once the whole list is there.
    const auto listed = waitForPickerList(QStringLiteral("windows"), opened);
    if (!listed)
        return fail<NativeWindow>("the picker did not list the open windows");
    *rows = *listed;
    return picker;
}

// Adds whichever row is chosen at that moment, so the callers first wait until the log names the
// choice.
void LiveSceneOnDisplay::addSelected(const NativeWindow& picker)
{
    // "Add Selected Window".
    x().glideTo(picker.geometry.topLeft() + QPoint(452, 504));
    x().click();
}

std::optional<QRectF> LiveSceneOnDisplay::addWindowOf(const QRectF& panel, const QString& bundleIdentifier)
{
    QStringList rows;
    const auto picker = openWindowList(panel, &rows);
    if (!picker)
        return std::nullopt;
    const qsizetype row = rows.indexOf(bundleIdentifier);
    // The middle of row 5 lies at 104 + 270 + 27 = 401, well above the add button at 504; row 7
    // would be at 509, level with it.
    if (row < 0 || row > 5) {
        return fail<QRectF>(bundleIdentifier.toStdString() + "'s window is not among the picker's first rows: "
                            + rows.join(u',').toStdString());
    }
    x().glideTo(pickerRow(*picker, row));
    x().click();
    if (!waitForPickerSelection(QStringLiteral("windows"), bundleIdentifier))
        return fail<QRectF>("the click did not choose " + bundleIdentifier.toStdString() + "'s window");
    const qsizetype mark = sorvan().lineCount();
    addSelected(*picker);
    // The pattern lets the identifier stand first or after a space, the places where presentedPane
    // looks for an entry.
    const auto pane = presentedPane(
        sorvan().waitForLine(
            QRegularExpression(QStringLiteral("presented frame=.*panes=(.* )?") + QRegularExpression::escape(bundleIdentifier)),
            mark),
        bundleIdentifier);
    return pane ? pane : fail<QRectF>(bundleIdentifier.toStdString() + "'s window was not added");
}

// Clicks no row, unlike addWindowOf: it reads from the log which application the picker chose by
// itself.
std::optional<LiveSceneOnDisplay::AddedWindow> LiveSceneOnDisplay::addChosenWindow(const QRectF& panel,
                                                                                  const std::optional<QRectF>& besidePane)
{
    const qsizetype opened = sorvan().lineCount();
    QStringList rows;
    const auto picker = openWindowList(panel, &rows, besidePane);
    if (!picker)
        return std::nullopt;
    // The picker chooses the first window no pane holds once its list is there.
    static const QRegularExpression chosen(QStringLiteral("picker selected mode=windows row=([0-9]+) app=(\\S+)$"));
    QString application;
    sorvan().waitUntil([&] {
        const QStringList& lines = sorvan().lines();
        for (qsizetype index = lines.size() - 1; index >= opened; --index) {
            if (!lines[index].contains(QStringLiteral("picker selected ")))
                continue;
            const auto match = chosen.match(lines[index]);
            // Cleared when the newest choice is not a window's, so the wait goes on and an earlier
            // name is not kept.
            application = match.hasMatch() ? match.captured(2) : QString();
            return !application.isEmpty();
        }
        return false;
    });
    if (application.isEmpty())
        return fail<AddedWindow>("the picker chose no window among " + rows.join(u',').toStdString());
    const qsizetype mark = sorvan().lineCount();
    addSelected(*picker);
    const QString escaped = QRegularExpression::escape(application);
    const QString attached =
        sorvan().waitForLine(QRegularExpression(QStringLiteral("attached pane=\\S+ app=") + escaped), mark);
    if (attached.isEmpty())
        return fail<AddedWindow>(application.toStdString() + "'s window was not added");
    // Presented in its pane once the presentation after the attach has logged it.
    const qsizetype after = sorvan().lines().indexOf(attached, mark);
    const QString presented =
        sorvan().waitForLine(QRegularExpression(QStringLiteral("presented frame=.*panes=.*") + escaped), after);
    const auto panelAfter = presentedPanel(presented);
    if (!panelAfter)
        return fail<AddedWindow>(application.toStdString() + "'s window was not presented in its pane");
    // Gives the panel as it is after the add, for aiming the next click, and the whole line, from
    // which presentedPane can read the panes' frames.
    return AddedWindow{application, *panelAfter, presented};
}

} // namespace sorvan::test
