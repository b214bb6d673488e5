#pragma once

#include "platform/LoadedImageList.h"
#include "platform/ObjectRuntime.h"
#include "platform/sim/SimMachOImage.h"

#include <atomic>
#include <cstdint>
#include <exception>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

namespace sorvan::sim {

class SimDesktop;
class SimLoadedImages;
class SimObjectRuntime;

// What the simulated window server does with a bridged move of windows to a Space.
struct SimBridgedMoveBehaviour {
    // Reads of the window's Spaces that still give the old Spaces before the move shows;
    // nothing: the move never lands.
    std::optional<int> readsBeforeApplied = 0;
    // The Space the window lands on in place of the requested one.
    std::optional<std::uint64_t> landsOn;
    // What the perform function returns; its meaning is the window server's own.
    std::int64_t rawResult = 0;
};

// The window server's private move of windows to a managed Space, on the simulated desktop:
// a synthetic SkyLight image whose symbol table holds the non-exported perform function, the
// operation class with its initialiser, and the perform function, which changes the windows'
// Spaces in the model as the behaviour says. Tests script failures here.
class SimSpaceBridge : public std::enable_shared_from_this<SimSpaceBridge> {
public:
    static constexpr std::int64_t skyLightSlide = 0x34A8000;
    static constexpr std::uint64_t performSymbolValue = SimMachOImage::defaultTextAddress + 0x42F10;
    static inline const QByteArray initialiserTypeEncoding = QByteArrayLiteral("@32@0:8@16Q24");

    // One performed operation.
    struct Submission {
        std::vector<std::uint32_t> windows;
        std::uint64_t space = 0;
        friend bool operator==(const Submission&, const Submission&) = default;
    };

    // The perform function's address in the process: its symbol value plus the slide.
    static std::uint64_t performAddress();
    // SkyLight's image with a few of its symbols; without the perform function when asked.
    static SimMachOImage skyLightImage(bool withPerformFunction = true);
    // The process's images: the system library, then SkyLight.
    static std::vector<platform::LoadedImage> defaultImages();

    static std::shared_ptr<SimSpaceBridge> create(std::shared_ptr<SimDesktop> desktop);

    // Lists the default images and defines the operation class and the perform function.
    void install(SimLoadedImages& images, SimObjectRuntime& runtime);

    void setMoveBehaviour(SimBridgedMoveBehaviour behaviour);
    // The initialiser returns nil from now on (or again an operation).
    void setInitialiserReturnsNil(bool returnsNil);
    // The error the initialiser or the perform function raises from now on; null: none.
    void raiseInInitialiser(std::exception_ptr error);
    void raiseInPerform(std::exception_ptr error);

    std::vector<Submission> submissions() const;
    // Operations made and not yet released.
    int liveOperations() const;

private:
    explicit SimSpaceBridge(std::shared_ptr<SimDesktop> desktop);

    platform::RuntimeObjectRef makeOperation(const std::vector<platform::MessageArgument>& arguments);
    std::int64_t perform(const platform::RuntimeObjectRef& object);

    std::shared_ptr<SimDesktop> desktop_;
    std::shared_ptr<std::atomic<int>> liveOperations_ = std::make_shared<std::atomic<int>>(0);
    mutable std::mutex mutex_;
    SimBridgedMoveBehaviour behaviour_;
    bool initialiserReturnsNil_ = false;
    std::exception_ptr initialiserError_;
    std::exception_ptr performError_;
    std::vector<Submission> submissions_;
};

} // namespace sorvan::sim
