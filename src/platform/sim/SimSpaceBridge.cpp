/*
 * Simulates the call that moves windows to a Space, together with the loaded images and runtime
 * entries through which a caller finds it. After install, the initialiser packs window numbers and
 * a Space into an operation object, and the function at performAddress takes that object, records
 * the submission and has the desktop move the windows. Scripted errors and results for both steps
 * are kept under one mutex, which is released before the desktop is called.
 */
#include "platform/sim/SimSpaceBridge.h"

#include "platform/sim/SimDesktop.h"
#include "platform/sim/SimLoadedImages.h"
#include "platform/sim/SimObjectRuntime.h"

namespace sorvan::sim {

namespace {

const QString operationClass = QStringLiteral("SLSBridgedMoveWindowsToManagedSpaceOperation");
const QString initialiser = QStringLiteral("initWithWindows:spaceID:");
// The mangled C++ name as a Mach-O symbol table spells it, with one more leading underscore. The
// 54 and 47 are the lengths of the names that follow them, so changing a name means changing its
// number.
const QByteArray performSymbol = QByteArrayLiteral(
    "__ZL54SLSPerformAsynchronousBridgedWindowManagementOperationP47SLSAsynchronousBridgedWindowManagementOperation");
const QString skyLightPath = QStringLiteral("/System/Library/PrivateFrameworks/SkyLight.framework/Versions/A/SkyLight");
const QString systemLibraryPath = QStringLiteral("/usr/lib/libSystem.B.dylib");

// The operation object: the windows and the Space it was made with.
class BridgedMoveOperation final : public platform::RuntimeObject {
public:
    BridgedMoveOperation(std::vector<std::uint32_t> windows, std::uint64_t space,
                         std::shared_ptr<std::atomic<int>> live)
        : windows(std::move(windows))
        , space(space)
        , live_(std::move(live))
    {
        // The counter is shared, not a reference into the bridge, so an operation that outlives
        // the bridge can still count itself out.
        ++*live_;
    }
    ~BridgedMoveOperation() override { --*live_; }

    const std::vector<std::uint32_t> windows;
    const std::uint64_t space;

private:
    std::shared_ptr<std::atomic<int>> live_;
};

[[noreturn]] void invalidArgument(const char* reason)
{
    throw platform::ObjectRuntimeException(QStringLiteral("NSInvalidArgumentException"), QString::fromUtf8(reason),
                                           std::nullopt);
}

} // namespace

// The address in memory is the symbol's value plus the image's slide. defaultImages loads the
// image with the same slide, so a caller who adds the two arrives at the function install defines.
std::uint64_t SimSpaceBridge::performAddress()
{
    return performSymbolValue + static_cast<std::uint64_t>(skyLightSlide);
}

SimMachOImage SimSpaceBridge::skyLightImage(bool withPerformFunction)
{
    const std::uint64_t text = SimMachOImage::defaultTextAddress;
    std::vector<SimMachOImage::Symbol> symbols{{"_SLSMainConnectionID", text + 0x1A40},
                                               {"_SLSCopyManagedDisplaySpaces", text + 0x2B10}};
    // Without this symbol the image still lists its neighbours, which lets a caller meet a library
    // that lacks the function.
    if (withPerformFunction) {
        symbols.push_back({performSymbol, performSymbolValue});
    }
    symbols.push_back({"_SLSCopySpacesForWindows", text + 0x3C80});
    return SimMachOImage::withSymbols(symbols);
}

std::vector<platform::LoadedImage> SimSpaceBridge::defaultImages()
{
    const SimMachOImage system = SimMachOImage::withSymbols({{"_malloc", SimMachOImage::defaultTextAddress + 0x100}});
    return {system.loaded(systemLibraryPath, 0x1000), skyLightImage().loaded(skyLightPath, skyLightSlide)};
}

// install relies on weak_from_this, which gives an empty pointer unless a shared_ptr owns the
// bridge.
std::shared_ptr<SimSpaceBridge> SimSpaceBridge::create(std::shared_ptr<SimDesktop> desktop)
{
    return std::shared_ptr<SimSpaceBridge>(new SimSpaceBridge(std::move(desktop)));
}

SimSpaceBridge::SimSpaceBridge(std::shared_ptr<SimDesktop> desktop)
    : desktop_(std::move(desktop))
{
}

void SimSpaceBridge::install(SimLoadedImages& images, SimObjectRuntime& runtime)
{
    images.setImages(defaultImages());
    // The runtime's callbacks hold the bridge weakly and do not prolong its life; once it is gone,
    // the initialiser gives nil and the function -1.
    const std::weak_ptr<SimSpaceBridge> weak = weak_from_this();
    runtime.defineInitialiser(operationClass, initialiser, initialiserTypeEncoding,
                              [weak](const std::vector<platform::MessageArgument>& arguments) {
                                  const auto self = weak.lock();
                                  return self ? self->makeOperation(arguments) : nullptr;
                              });
    runtime.defineFunction(performAddress(), [weak](const platform::RuntimeObjectRef& object) -> std::int64_t {
        const auto self = weak.lock();
        return self ? self->perform(object) : -1;
    });
}

platform::RuntimeObjectRef SimSpaceBridge::makeOperation(const std::vector<platform::MessageArgument>& arguments)
{
    {
        std::lock_guard lock(mutex_);
        // Scripted outcomes come before the argument checks, and an error before nil, so they
        // apply even to malformed arguments.
        if (initialiserError_) {
            std::rethrow_exception(initialiserError_);
        }
        if (initialiserReturnsNil_) {
            return nullptr;
        }
    }
    // The count is checked before indexing; a wrong count leaves both pointers null and ends in
    // the same exception as a wrong type.
    const auto* windows = arguments.size() == 2 ? std::get_if<platform::Value>(&arguments[0]) : nullptr;
    const auto* space = arguments.size() == 2 ? std::get_if<std::uint64_t>(&arguments[1]) : nullptr;
    if (!windows || !windows->array() || !space) {
        invalidArgument("initWithWindows:spaceID: takes an array of window numbers and a Space");
    }
    std::vector<std::uint32_t> numbers;
    for (const platform::Value& element : *windows->array()) {
        const auto number = element.number();
        if (!number) {
            invalidArgument("the windows array holds something other than numbers");
        }
        numbers.push_back(number->uint32Value());
    }
    return std::make_shared<BridgedMoveOperation>(std::move(numbers), *space, liveOperations_);
}

std::int64_t SimSpaceBridge::perform(const platform::RuntimeObjectRef& object)
{
    const auto* operation = dynamic_cast<const BridgedMoveOperation*>(object.get());
    if (!operation) {
        invalidArgument("the perform function takes a bridged window management operation");
    }
    SimBridgedMoveBehaviour behaviour;
    {
        std::lock_guard lock(mutex_);
        // Recorded before the scripted error is raised, so submissions() includes calls that
        // failed that way, but not objects rejected above.
        submissions_.push_back({operation->windows, operation->space});
        if (performError_) {
            std::rethrow_exception(performError_);
        }
        behaviour = behaviour_;
    }
    // With no read count the windows stay where they are, yet rawResult is returned all the same.
    // Otherwise landsOn replaces the requested Space: windows 11 and 12 sent to Space 5 with
    // landsOn 7 both go to Space 7.
    if (behaviour.readsBeforeApplied) {
        const std::uint64_t lands = behaviour.landsOn.value_or(operation->space);
        for (const std::uint32_t window : operation->windows) {
            desktop_->moveWindowToSpacesAfterReads(window, {lands}, *behaviour.readsBeforeApplied);
        }
    }
    return behaviour.rawResult;
}

void SimSpaceBridge::setMoveBehaviour(SimBridgedMoveBehaviour behaviour)
{
    std::lock_guard lock(mutex_);
    behaviour_ = behaviour;
}

void SimSpaceBridge::setInitialiserReturnsNil(bool returnsNil)
{
    std::lock_guard lock(mutex_);
    initialiserReturnsNil_ = returnsNil;
}

// The error is raised on each later call until it is replaced; a null pointer ends it.
void SimSpaceBridge::raiseInInitialiser(std::exception_ptr error)
{
    std::lock_guard lock(mutex_);
    initialiserError_ = std::move(error);
}

void SimSpaceBridge::raiseInPerform(std::exception_ptr error)
{
    std::lock_guard lock(mutex_);
    performError_ = std::move(error);
}

std::vector<SimSpaceBridge::Submission> SimSpaceBridge::submissions() const
{
    std::lock_guard lock(mutex_);
    return submissions_;
}

// Counts operations made and not yet destroyed; the counter is atomic, so no lock is needed.
int SimSpaceBridge::liveOperations() const
{
    return liveOperations_->load();
}

} // namespace sorvan::sim
