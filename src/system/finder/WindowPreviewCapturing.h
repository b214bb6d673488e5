#pragma once

#include "foundation/Hash.h"
#include "foundation/Task.h"
#include "model/FinderWindowPreviewIdentity.h"
#include "system/finder/WindowPreviewCaptureResult.h"

#include <unordered_map>
#include <vector>

namespace sorvan {

using FinderWindowPreviewResults = std::unordered_map<FinderWindowPreviewIdentity, FinderWindowPreviewCaptureResult, Hash>;

// One-frame previews of file-manager windows, all results at once.
class WindowPreviewCapturing {
public:
    virtual ~WindowPreviewCapturing() = default;

    // One entry per distinct identity, except those still waiting when the calling task is
    // cancelled while windows are matched. Never throws: each failure is an unavailable entry.
    virtual Task<FinderWindowPreviewResults> capturePreviews(std::vector<FinderWindowPreviewIdentity> identities) = 0;
};

} // namespace sorvan
