#pragma once

#include <chrono>

// The quit's bounds, from the moment it is decided (Quit once every editor has answered, or the
// first signal) to the process's end; each is the most its step may take, and the steps run one
// after another. They live together so that the whole follows from them: a step whose bound
// changes here changes the total with it.
namespace sorvan::quitBounds {

// The live Scene's close (AppDelegate): the windows go back, then the event loop ends.
inline constexpr std::chrono::seconds liveSceneClose{20};
// A close past its bound is cancelled; it may still say what it left undone.
inline constexpr std::chrono::seconds cancelledCloseEnd{1};

// The actors' work under way once the event loop has ended (ProgramMain). Past it the process
// ends without the rest of the teardown, once the preferences and the log had their flush.
inline constexpr std::chrono::milliseconds actorsWork{2000};
// The preferences still being written (SorvanProgram)...
inline constexpr std::chrono::milliseconds preferencesFlush{2000};
// ...and their writer's end as the store goes (SettingsUserDefaults).
inline constexpr std::chrono::milliseconds preferencesWriterEnd{1000};
// The catalog's watch's thread as the services go (FileWatch), which may be in a call on the
// home's disk; past it the thread is left to end by itself.
inline constexpr std::chrono::milliseconds fileWatchEnd{500};
// The log's last lines, written by its own thread (ProgramMain). Past it the process ends
// without the rest of the teardown.
inline constexpr std::chrono::milliseconds logFlush{1000};
// Then the console's last lines (ProgramLog): a console nobody reads keeps the rest.
inline constexpr std::chrono::milliseconds consoleFlush{500};

// Everything after the event loop has ended.
inline constexpr std::chrono::milliseconds teardown =
    actorsWork + preferencesFlush + preferencesWriterEnd + fileWatchEnd + logFlush + consoleFlush;
// From the quit's decision to the process's end, plus the teardown of the views themselves.
inline constexpr std::chrono::milliseconds total = liveSceneClose + cancelledCloseEnd + teardown;

} // namespace sorvan::quitBounds
