#pragma once

namespace sorvan {

// A value that was asked of a window, and the value the window actually took. Operations that
// take both use these wrappers so that the two cannot be swapped at a call:
// `layout.updateMinimumSize(pane, Actual{observed}, Requested{asked})`.
template <typename T>
struct Requested {
    T value;
};

template <typename T>
struct Actual {
    T value;
};

} // namespace sorvan
