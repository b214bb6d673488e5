#pragma once

#include <QString>

#include <array>

namespace sorvan {

// An action on a file-manager window, as failures name it.
enum class FinderWindowControlOperation { open, close, minimize, restore, maximize, restoreSize, layout };

inline constexpr std::array<FinderWindowControlOperation, 7> allFinderWindowControlOperations{
    FinderWindowControlOperation::open,        FinderWindowControlOperation::close,
    FinderWindowControlOperation::minimize,    FinderWindowControlOperation::restore,
    FinderWindowControlOperation::maximize,    FinderWindowControlOperation::restoreSize,
    FinderWindowControlOperation::layout,
};

// The action's title, in the language in effect now.
QString localizedTitle(FinderWindowControlOperation operation);

} // namespace sorvan
