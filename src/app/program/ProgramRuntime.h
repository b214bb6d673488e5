#pragma once

#include "foundation/Clock.h"
#include "foundation/MainExecutor.h"
#include "repository/WorkspaceRepositoryStorage.h"

#include <chrono>
#include <functional>
#include <memory>

namespace sorvan {

class Localization;

namespace platform {
class PreferredLanguages;
}

// What the program runs on, made by its caller: real threads and time by `main`, a virtual
// loop and clock by tests.
struct ProgramRuntime {
    // The Qt thread in the program.
    MainExecutor mainExecutor;
    // Where the actors' strands run: a background thread in the program.
    Executor actorsExecutor;
    std::shared_ptr<Clock> clock;
    // What a simulated call that hangs does with its time: the program waits it out, tests
    // move their clock on.
    std::function<void(std::chrono::nanoseconds)> block;
    // The process's shared localisation, installed by the caller before any text is shown.
    std::shared_ptr<Localization> localization;
    std::shared_ptr<platform::PreferredLanguages> preferredLanguages;
    // Ends the application's event loop.
    std::function<void()> quit;
    // Optional: makes the Scene catalog's storage in the home; without it, the catalog file
    // there. A test's may hold a write up, as a disk that hangs does.
    WorkspaceRepositoryStorageMaker catalogStorage;
};

} // namespace sorvan
