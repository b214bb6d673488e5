#pragma once

namespace sorvan {

// The application's own commands in the drawer's more menu. The application shell
// implements them. Main actor only.
class DrawerApplicationCommands {
public:
    virtual ~DrawerApplicationCommands() = default;

    // Activates the application and brings its settings window forward.
    virtual void openSettings() = 0;
    // Asks the application to terminate; the application decides whether at once.
    virtual void quit() = 0;
};

} // namespace sorvan
