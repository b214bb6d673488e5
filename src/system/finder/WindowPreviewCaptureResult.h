#pragma once

#include "platform/ScreenCaptureImage.h"
#include "system/finder/WindowPreviewFailure.h"

#include <utility>
#include <variant>

namespace sorvan {

// The outcome of one preview capture: the captured image (shared, never changed) or why
// there is none. Not compared: images have no equality.
template <class Failure>
class PreviewCaptureResult {
public:
    struct Available {
        platform::ScreenCaptureImage image;
    };
    struct Unavailable {
        Failure failure;
    };
    using Case = std::variant<Available, Unavailable>;

    // For the task machinery, which needs a default; every capture names its case.
    PreviewCaptureResult() = default;
    static PreviewCaptureResult available(platform::ScreenCaptureImage image)
    {
        return PreviewCaptureResult(Available{std::move(image)});
    }
    static PreviewCaptureResult unavailable(Failure failure)
    {
        return PreviewCaptureResult(Unavailable{std::move(failure)});
    }

    const Case& cases() const { return case_; }
    // The image, or null when the capture failed.
    const platform::ScreenCaptureImage* image() const
    {
        const auto* available = std::get_if<Available>(&case_);
        return available ? &available->image : nullptr;
    }
    // The failure, or null when the capture succeeded.
    const Failure* failure() const
    {
        const auto* unavailable = std::get_if<Unavailable>(&case_);
        return unavailable ? &unavailable->failure : nullptr;
    }

private:
    explicit PreviewCaptureResult(Case value) : case_(std::move(value)) {}

    Case case_;
};

using WindowPreviewCaptureResult = PreviewCaptureResult<WindowPreviewFailure>;
using FinderWindowPreviewCaptureResult = PreviewCaptureResult<FinderWindowPreviewFailure>;

} // namespace sorvan
