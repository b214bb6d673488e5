#pragma once

#include "foundation/Task.h"
#include "model/WindowServerWindowIdentity.h"
#include "system/finder/WindowPreviewCaptureResult.h"

#include <functional>
#include <vector>

namespace sorvan {

// Receives one preview result. It runs on the capturing actor, which awaits it before going
// on; a receiver whose state lives elsewhere moves there inside.
using WindowPreviewResultHandler = std::function<Task<void>(WindowServerWindowIdentity, WindowPreviewCaptureResult)>;

// One-frame previews of any application's windows, each handed over as soon as it is known.
class IncrementalWindowPreviewCapturing {
public:
    virtual ~IncrementalWindowPreviewCapturing() = default;

    // Calls onResult at most once per distinct identity, one call at a time. Identities asked
    // for more than once are reported first, cancelled or not; once the calling task is
    // cancelled no further call is made. Never throws on a capture failure (each is an
    // unavailable result); an error of onResult itself ends the request with that error.
    virtual Task<void> capturePreviews(std::vector<WindowServerWindowIdentity> identities,
                                       WindowPreviewResultHandler onResult) = 0;
};

} // namespace sorvan
