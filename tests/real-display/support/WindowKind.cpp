/*
 * Tells the program's windows apart by title, override-redirect flag, dialog flag and owner; among
 * those titled "Sorvan", the popup flag separates menus first, then the dialog flag parts the
 * drawer from an alert that has an owner.
 */
#include "WindowKind.h"

namespace sorvan::test {

namespace {

bool namedAfterTheProgram(const NativeWindow& window)
{
    return window.title == QStringLiteral("Sorvan");
}

} // namespace

bool WindowKind::isPopup(const NativeWindow& window)
{
    return window.overrideRedirect;
}

bool WindowKind::isMenu(const NativeWindow& window)
{
    return namedAfterTheProgram(window) && isPopup(window);
}

bool WindowKind::isDrawer(const NativeWindow& window)
{
    return namedAfterTheProgram(window) && !isPopup(window) && !window.dialog;
}

bool WindowKind::isAlert(const NativeWindow& window)
{
    return namedAfterTheProgram(window) && !isPopup(window) && window.dialog && window.transientFor != 0;
}

} // namespace sorvan::test
