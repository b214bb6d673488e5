#pragma once

#include "XDisplayClient.h"

namespace sorvan::test {

// What one of Sorvan's windows is, told by what the X server knows of it (who places it, what
// it belongs to, what its program calls it), never by its size: a text that is longer in
// another language makes a window wider or shorter, not a window of another kind.
struct WindowKind {
    // A menu, a picker, a list that drops down, a tooltip: placed by the program alone, past
    // any window manager, and gone with what opened it.
    static bool isPopup(const NativeWindow& window);
    // One of the drawer's menus: a popup named after the program.
    static bool isMenu(const NativeWindow& window);
    // The drawer: named after the program, neither a popup nor a dialog.
    static bool isDrawer(const NativeWindow& window);
    // An alert or a question: a dialog named after the program that belongs to another of its
    // windows (the drawer, an editor).
    static bool isAlert(const NativeWindow& window);
};

} // namespace sorvan::test
