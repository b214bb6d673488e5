/*
 * Builds window records of one application, Notes, for tests that need several candidates to tell
 * apart. The number goes into the identity, so windows meant to differ need different numbers.
 */
#pragma once

#include "system/windows/records/WorkspaceWindow.h"

#include <cstdint>
#include <optional>

namespace sorvan::test {

inline const WorkspaceApplication notes{QStringLiteral("com.example.notes"), QStringLiteral("Notes")};

inline WorkspaceWindowID notesWindowID(std::int32_t number)
{
    return WorkspaceWindowID{notes, 501, number, std::nullopt};
}

// A candidate window of Notes; only its identity, title, size and minimised state are shown.
inline WorkspaceWindow notesWindow(std::int32_t number, QString title, WorkspaceSize size = {900, 640},
                                   std::optional<bool> minimized = false)
{
    // The values are positional and must keep the field order of WorkspaceWindow. With no known
    // minimised state the optional stays empty, while the boolean state below reads false.
    return {notesWindowID(number),
            std::move(title),
            {{100, 80}, size},
            minimized,
            true,
            true,
            true,
            std::nullopt,
            WorkspaceWindowMatch{},
            WindowBooleanState::value(minimized.value_or(false)),
            WindowBooleanState::value(false),
            std::nullopt,
            {},
            WindowBooleanState::value(true),
            WindowBooleanState::value(true)};
}

} // namespace sorvan::test
