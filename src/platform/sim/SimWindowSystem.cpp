/*
 * Builds the full set of platform facilities on top of a single simulated desktop. The loader,
 * window list, accessibility and other desktop facilities get the same shared pointer, so they
 * work on one common model, while the image list, the object runtime and the defaults suites are
 * created without it. The result carries both the facilities and typed pointers to some of the
 * same objects, so what a test scripts through a typed pointer is the object the facilities use.
 */
#include "platform/sim/SimWindowSystem.h"

#include "platform/FinderScripting.h"
#include "platform/sim/SimAccessibility.h"
#include "platform/sim/SimAppleEvents.h"
#include "platform/sim/SimApplicationBundles.h"
#include "platform/sim/SimDesktop.h"
#include "platform/sim/SimDisplayServices.h"
#include "platform/sim/SimDisplaySettings.h"
#include "platform/sim/SimDynamicLoader.h"
#include "platform/sim/SimFileManager.h"
#include "platform/sim/SimFolderEnumeration.h"
#include "platform/sim/SimLoadedImages.h"
#include "platform/sim/SimObjectRuntime.h"
#include "platform/sim/SimProcessInformation.h"
#include "platform/sim/SimScreenList.h"
#include "platform/sim/SimScriptingBridge.h"
#include "platform/sim/SimSpaceBridge.h"
#include "platform/sim/SimSystemWorkspace.h"
#include "platform/sim/SimUserDefaultsSuites.h"
#include "platform/sim/SimWindowList.h"

namespace sorvan::sim {

SimWindowSystem SimWindowSystem::over(std::shared_ptr<SimDesktop> desktop)
{
    auto loader = std::make_shared<SimDynamicLoader>(desktop);
    auto images = std::make_shared<SimLoadedImages>();
    auto runtime = std::make_shared<SimObjectRuntime>();
    auto bridge = SimSpaceBridge::create(desktop);
    // The bridge installs itself into the very objects passed to the system below, so the image
    // list and runtime must not be replaced by fresh ones after this.
    bridge->install(*images, *runtime);
    // Values are matched by position: the two nullptr entries hold their places, and dropping one
    // would shift the display settings and folder enumeration.
    platform::WindowSystem system{loader,
                                  std::make_shared<SimWindowList>(desktop),
                                  std::make_shared<SimDisplayServices>(desktop),
                                  std::make_shared<SimScreenList>(desktop),
                                  std::make_shared<SimProcessInformation>(desktop),
                                  images,
                                  runtime,
                                  std::make_shared<SimAccessibility>(desktop),
                                  std::make_shared<SimSystemWorkspace>(desktop),
                                  std::make_shared<SimAppleEvents>(desktop),
                                  std::make_shared<SimScriptingBridge>(desktop),
                                  nullptr,
                                  nullptr,
                                  std::make_shared<SimDisplaySettings>(desktop),
                                  std::make_shared<SimFolderEnumeration>(desktop)};
    auto bundles = std::make_shared<SimApplicationBundles>(desktop);
    bundles->install(platform::FinderScripting::bundlePath, SimApplicationBundles::fileManagerBundle());
    auto defaultsSuites = std::make_shared<SimUserDefaultsSuites>();
    // Copied rather than moved, because the typed pointers are still needed for the result.
    system.bundles = bundles;
    system.defaultsSuites = defaultsSuites;
    auto fileManager = std::make_shared<SimFileManager>(desktop);
    // The moves come last, once the desktop pointer has gone to every facility that takes it.
    return SimWindowSystem{std::move(desktop),      std::move(loader),     std::move(images),
                           std::move(runtime),      std::move(bridge),     std::move(fileManager),
                           std::move(bundles),      std::move(defaultsSuites), std::move(system)};
}

} // namespace sorvan::sim
