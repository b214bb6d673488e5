#pragma once

namespace sorvan {

// The window categories of the overview's tabs. The catalog's refresh reports its progress
// for the file manager's and the applications' windows.
enum class OverviewCategory {
    finder,
    application,
    workspace,
};

} // namespace sorvan
