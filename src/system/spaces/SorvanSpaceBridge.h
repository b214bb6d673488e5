#pragma once

#include "platform/DynamicLoader.h"
#include "platform/LoadedImageList.h"
#include "platform/ObjectRuntime.h"
#include "platform/WindowSystem.h"

#include <QString>

#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>

namespace sorvan {

// The bridge to the window server's private operation that moves windows to a managed Space.
// SkyLight does not export the function that performs the operation, so the setup finds it
// in the image's own symbol table, then checks the operation class and the shape of its
// initialiser. The setup runs once, on the first call of either operation, and its outcome
// never changes: a bridge found unusable stays unusable. Thread-safe.
class SorvanSpaceBridge {
public:
    static inline const QString operationClassName = QStringLiteral("SLSBridgedMoveWindowsToManagedSpaceOperation");
    static inline const QString initialiserName = QStringLiteral("initWithWindows:spaceID:");
    static inline const QString performSymbolName = QStringLiteral(
        "__ZL54SLSPerformAsynchronousBridgedWindowManagementOperationP47SLSAsynchronousBridgedWindowManagementOperation");
    // The path the loader lists SkyLight's image under (the framework path resolved).
    static inline const QString skyLightImagePath =
        QStringLiteral("/System/Library/PrivateFrameworks/SkyLight.framework/Versions/A/SkyLight");

    SorvanSpaceBridge(std::shared_ptr<platform::DynamicLoader> loader,
                      std::shared_ptr<platform::LoadedImageList> images,
                      std::shared_ptr<platform::ObjectRuntime> runtime);
    explicit SorvanSpaceBridge(const platform::WindowSystem& system);

    // Why the bridge cannot be used; nothing when it can. The texts are not translated.
    std::optional<QString> unavailabilityReason();

    // Submits the move of one window to a Space and gives the perform function's raw result,
    // or nothing when the bridge is unusable or the submission failed; the failure slot, when
    // given, then holds why (and is cleared otherwise). No exception leaves this call.
    std::optional<std::int64_t> submitWindow(std::uint32_t windowID, std::uint64_t spaceID,
                                             std::optional<QString>* failure = nullptr);

    // The perform function's address: the symbol in the first SkyLight image that has it; the
    // walk ends at an image that cannot be read.
    static std::optional<std::uint64_t> findPerformFunction(const platform::LoadedImageList& images);

    // Whether an initialiser's type encoding takes receiver, selector, an object and an
    // unsigned 64-bit number, and returns an object.
    static bool hasInitialiserShape(const QByteArray& typeEncoding);

private:
    void setUp();
    std::optional<QString> checkOperationClass();

    std::shared_ptr<platform::DynamicLoader> loader_;
    std::shared_ptr<platform::LoadedImageList> images_;
    std::shared_ptr<platform::ObjectRuntime> runtime_;

    // Written once under the once-guard, only read afterwards.
    std::once_flag setUpOnce_;
    std::optional<QString> unavailabilityReason_;
    platform::ObjectRuntime::Class operationClass_ = nullptr;
    platform::ObjectRuntime::Selector initialiser_ = nullptr;
    std::uint64_t performAddress_ = 0;
};

} // namespace sorvan
