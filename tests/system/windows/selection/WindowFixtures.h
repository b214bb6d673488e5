/*
 * Builds window records for the matching and selection tests and reduces lists of them to window
 * numbers for short comparisons. The definitions are inline so that several test sources can
 * include them.
 */
#pragma once

#include "system/windows/records/WorkspaceWindow.h"

#include <QString>

#include <optional>

namespace sorvan::testkit {

inline const QString editor = QStringLiteral("com.example.editor");
inline const QString viewer = QStringLiteral("com.example.viewer");

// A window of `bundleIdentifier` with the given token and identity hints; only the identity and
// the hints take part in matching and selection.
inline WorkspaceWindow window(const QString& bundleIdentifier, int token, std::optional<QString> title = std::nullopt,
                              std::optional<QString> documentURL = std::nullopt,
                              std::optional<QString> accessibilityIdentifier = std::nullopt)
{
    // Elements of a braced initialiser are evaluated left to right, so the title is copied here
    // before std::move hands it to the match further down. Without a title the window's own title
    // is empty while the hint stays absent.
    return {{{bundleIdentifier, QStringLiteral("App")}, 501, token, std::nullopt},
            title.value_or(QString()),
            {0, 0, 800, 600},
            false,
            true,
            true,
            true,
            std::nullopt,
            WorkspaceWindowMatch{std::move(title), std::move(documentURL), std::move(accessibilityIdentifier)},
            WindowBooleanState::value(false),
            WindowBooleanState::value(false),
            std::nullopt,
            {},
            WindowBooleanState::value(true),
            WindowBooleanState::value(true)};
}

// Keeps order and duplicates, so comparing the result checks the order of the windows as well.
inline std::vector<int> tokens(const std::vector<WorkspaceWindow>& windows)
{
    std::vector<int> result;
    for (const WorkspaceWindow& w : windows)
        result.push_back(w.id.windowID);
    return result;
}

} // namespace sorvan::testkit
