/*
 * Builds the text that stands for a window while it is dragged, joining application, process,
 * window and launch time so that a relaunched process gives a different text.
 */
#include "editor/WorkspaceEditorWindowRow.h"

#include <QStringList>

#include <array>
#include <charconv>
#include <string_view>
#include <system_error>

namespace sorvan {

namespace {

QString launchTimeText(const std::optional<QDateTime>& launchDate)
{
    // An absent and an invalid date both give "unknown", so the payload keeps its four parts.
    if (!launchDate || !launchDate->isValid()) {
        return QStringLiteral("unknown");
    }
    const double seconds = static_cast<double>(launchDate->toMSecsSinceEpoch()) / 1000.0;
    // Fixed notation: the shortest form alone would write large whole numbers as "1.7e+09".
    std::array<char, 400> buffer{};
    const std::to_chars_result written =
        std::to_chars(buffer.data(), buffer.data() + buffer.size(), seconds, std::chars_format::fixed);
    if (written.ec != std::errc()) {
        return QStringLiteral("unknown");
    }
    const std::string_view text(buffer.data(), static_cast<std::size_t>(written.ptr - buffer.data()));
    QString result = QString::fromLatin1(text.data(), static_cast<qsizetype>(text.size()));
    // 1700000000000 ms is written as "1700000000" and becomes "1700000000.0"; 1700000000250 ms
    // already reads "1700000000.25".
    if (!result.contains(QLatin1Char('.'))) {
        result += QStringLiteral(".0");
    }
    return result;
}

} // namespace

QString WorkspaceEditorWindowRow::windowDragPayload(const WorkspaceWindowID& window)
{
    // The application's title is left out, so it has no effect on the text.
    const QStringList parts{window.application.rawValue, QString::number(window.pid), QString::number(window.windowID),
                            launchTimeText(window.processLaunchDate)};
    return QStringLiteral("sorvan-scene-window:") + parts.join(QLatin1Char(':'));
}

} // namespace sorvan
