#pragma once

#include "platform/Accessibility.h"
#include "platform/AppleEventSending.h"
#include "platform/ApplicationBundle.h"
#include "platform/DisplayServices.h"
#include "platform/DisplaySettings.h"
#include "platform/DynamicLoader.h"
#include "platform/FolderEnumeration.h"
#include "platform/LoadedImageList.h"
#include "platform/ObjectRuntime.h"
#include "platform/ProcessInformation.h"
#include "platform/ScreenList.h"
#include "platform/ScriptingBridge.h"
#include "platform/SystemWorkspace.h"
#include "platform/UserDefaultsSuites.h"
#include "platform/WindowList.h"

#include <memory>

namespace sorvan::platform {

// The window-system facilities one process works with. The composition root makes them (the
// simulated desktop on this tree) and hands them to what needs them; code under test is
// handed its own. There is no process-wide instance.
struct WindowSystem {
    std::shared_ptr<DynamicLoader> loader;
    std::shared_ptr<WindowList> windowList;
    std::shared_ptr<DisplayServices> displays;
    std::shared_ptr<ScreenList> screens;
    std::shared_ptr<ProcessInformation> processInformation;
    std::shared_ptr<LoadedImageList> loadedImages;
    std::shared_ptr<ObjectRuntime> objectRuntime;
    std::shared_ptr<Accessibility> accessibility;
    std::shared_ptr<SystemWorkspace> workspace;
    // Other applications: events to them, their scripting objects, their bundles and defaults.
    std::shared_ptr<AppleEventSending> appleEvents;
    std::shared_ptr<ScriptingBridge> scripting;
    std::shared_ptr<ApplicationBundles> bundles;
    std::shared_ptr<UserDefaultsSuites> defaultsSuites;
    // Light or dark, reduced transparency, increased contrast.
    std::shared_ptr<DisplaySettings> displaySettings;
    // The file manager's walk of folders (the application folders).
    std::shared_ptr<FolderEnumeration> folders;

    // The facilities of a system without a window server: no accessibility trust, no
    // running application, no other application's bundle, no readable folder, and the default display
    // preferences (light, nothing reduced or increased).
    static WindowSystem withoutWindowServer();
};

} // namespace sorvan::platform
