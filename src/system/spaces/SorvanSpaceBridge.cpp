/*
 * Finds a SkyLight function missing from the framework's exports and uses it, through the object
 * runtime, to ask for one window to move to a Space. submitWindow() starts with
 * unavailabilityReason(), whose once-guard runs setUp(); that leaves either a reason text or a
 * usable class, selector and function address. Those fields are read only after the guard has been
 * passed and no reason was found, which is why they need no lock. Exceptions raised during the
 * setup or a submission become text instead of reaching the caller.
 */
#include "system/spaces/SorvanSpaceBridge.h"

#include "platform/PrivateWindowServerFunctions.h"
#include "system/spaces/MachOSymbolLookup.h"
#include "system/spaces/MethodSignature.h"

namespace sorvan {

namespace {

const QString nullText = QStringLiteral("(null)");

QString exceptionText(const platform::ObjectRuntime& runtime, const platform::ObjectRuntimeException& exception)
{
    // The three-argument arg() fills the places in one pass, so a "%1" inside the exception's own
    // reason is left as it stands. A missing reason or userInfo prints as "(null)".
    return runtime.name()
           + QStringLiteral(" exception name=%1; reason=%2; userInfo=%3")
                 .arg(exception.name(), exception.reason().value_or(nullText),
                      exception.userInfo() ? exception.userInfo()->debugDescription() : nullText);
}

// The exception being handled, in the runtime's words when it is the runtime's own. Called
// only inside a handler.
QString currentExceptionText(const platform::ObjectRuntime& runtime)
{
    try {
        // Rethrows the exception in flight so that one set of handlers can sort it for both
        // callers. With no exception active, a bare throw ends the process through std::terminate.
        throw;
    } catch (const platform::ObjectRuntimeException& exception) {
        return exceptionText(runtime, exception);
    } catch (const std::exception& exception) {
        // Not the runtime's own exception: still a failure of the bridge, never the caller's problem.
        return QStringLiteral("unexpected exception: ") + QString::fromUtf8(exception.what());
    } catch (...) {
        return QStringLiteral("unexpected exception of unknown type");
    }
}

} // namespace

SorvanSpaceBridge::SorvanSpaceBridge(std::shared_ptr<platform::DynamicLoader> loader,
                                     std::shared_ptr<platform::LoadedImageList> images,
                                     std::shared_ptr<platform::ObjectRuntime> runtime)
    : loader_(std::move(loader))
    , images_(std::move(images))
    , runtime_(std::move(runtime))
{
}

SorvanSpaceBridge::SorvanSpaceBridge(const platform::WindowSystem& system)
    : SorvanSpaceBridge(system.loader, system.loadedImages, system.objectRuntime)
{
}

std::optional<std::uint64_t> SorvanSpaceBridge::findPerformFunction(const platform::LoadedImageList& images)
{
    const QByteArray name = performSymbolName.toUtf8();
    const std::uint32_t count = images.imageCount();
    for (std::uint32_t index = 0; index < count; ++index) {
        const std::optional<platform::LoadedImage> image = images.image(index);
        // The path must match exactly. An index that yields no image is skipped like a foreign
        // image, and the walk goes on.
        if (!image || image->path != skyLightImagePath) {
            continue;
        }
        const MachOSymbolLookup lookup =
            MachOSymbolLookup::search(image->memory, image->headerAddress, image->slide, name);
        if (lookup.outcome == MachOSymbolLookup::Outcome::found) {
            return lookup.address;
        }
        // An image that was read but lacks the symbol does not end the walk, since a later entry
        // may carry the same path. Only an unreadable one gives up at once.
        if (lookup.outcome == MachOSymbolLookup::Outcome::unreadable) {
            return std::nullopt;
        }
    }
    return std::nullopt;
}

bool SorvanSpaceBridge::hasInitialiserShape(const QByteArray& typeEncoding)
{
    const std::optional<MethodSignature> signature = MethodSignature::parse(typeEncoding);
    // The size is tested first so that indexes 2 and 3 exist. A match has four arguments with "@"
    // third and "Q" fourth, and returns "@"; the first two, receiver and selector, are counted but
    // not compared.
    return signature && signature->argumentTypes.size() == 4 && signature->returnType == "@"
           && signature->argumentTypes[2] == "@" && signature->argumentTypes[3] == "Q";
}

// Each early return leaves a reason behind. The first failing step decides the text, so a missing
// symbol is reported even when the class is missing too.
void SorvanSpaceBridge::setUp()
{
    constexpr int mode = platform::LoaderMode::lazy | platform::LoaderMode::local;
    // The framework stays open for the life of the process.
    if (!loader_->open(platform::PrivateWindowServerFunctions::skyLightPath, mode)) {
        unavailabilityReason_ =
            QStringLiteral("dlopen SkyLight: ") + loader_->takeError().value_or(QStringLiteral("no dlerror supplied"));
        return;
    }
    const std::optional<std::uint64_t> perform = findPerformFunction(*images_);
    // A null class is not reported here; checkOperationClass() does that once the symbol is known
    // to exist.
    operationClass_ = runtime_->classNamed(operationClassName);
    initialiser_ = runtime_->registerSelector(initialiserName);
    if (!perform) {
        unavailabilityReason_ =
            QStringLiteral("SkyLight 本地符号 SLSPerformAsynchronousBridgedWindowManagementOperation 不可用");
        return;
    }
    // Stored before the class is checked, so a non-zero address does not mean a usable bridge. The
    // empty reason does.
    performAddress_ = *perform;
    unavailabilityReason_ = checkOperationClass();
}

// Needs operationClass_ and initialiser_ as setUp() stored them. It goes from class to method to
// encoding to shape, each step relying on the one before, and no reason returned means the
// initialiser can take the arguments submitWindow() builds.
std::optional<QString> SorvanSpaceBridge::checkOperationClass()
{
    if (!operationClass_) {
        return QStringLiteral("SkyLight 类 SLSBridgedMoveWindowsToManagedSpaceOperation 不可用");
    }
    // not a text key: filled by position, shown as it stands
    const QString mismatch = QStringLiteral("initWithWindows:spaceID: 签名不匹配；实际=%1");
    const platform::ObjectRuntime::Method method = runtime_->instanceMethod(operationClass_, initialiser_);
    if (!method) {
        return mismatch.arg(QStringLiteral("missing"));
    }
    const std::optional<QByteArray> encoding = runtime_->typeEncoding(method);
    if (!encoding) {
        return mismatch.arg(nullText);
    }
    if (!hasInitialiserShape(*encoding)) {
        return mismatch.arg(QString::fromUtf8(*encoding));
    }
    return std::nullopt;
}

std::optional<QString> SorvanSpaceBridge::unavailabilityReason()
{
    // Threads that arrive during the first call wait here until the setup has ended, so they see
    // its finished fields.
    std::call_once(setUpOnce_, [this] {
        try {
            setUp();
        } catch (...) {
            // A raising runtime leaves the bridge unusable rather than the setup to run again.
            unavailabilityReason_ = QStringLiteral("SorvanSpaceBridge setup failed: ") + currentExceptionText(*runtime_);
        }
    });
    return unavailabilityReason_;
}

std::optional<std::int64_t> SorvanSpaceBridge::submitWindow(std::uint32_t windowID, std::uint64_t spaceID,
                                                            std::optional<QString>* failure)
{
    const std::optional<QString> reason = unavailabilityReason();
    std::optional<QString> ignored;
    // Binding to a local when the caller gave no slot lets the code below write the text without
    // null tests.
    std::optional<QString>& failureText = failure ? *failure : ignored;
    // Also clears a text left in the slot by an earlier call when the bridge is usable.
    failureText = reason;
    if (reason) {
        return std::nullopt;
    }
    // The operation is released when the last reference goes, on every path out of here.
    try {
        // The arguments follow the checked shape: the object is an array holding the one window
        // number, and the Space stays a plain 64-bit number. Window 42 and Space 7 become [42] and
        // 7.
        const std::vector<platform::MessageArgument> arguments{
            platform::Value::fromArray({platform::Value::fromUnsigned(windowID)}), spaceID};
        platform::RuntimeObjectRef operation = runtime_->createInstance(operationClass_, initialiser_, arguments);
        if (!operation) {
            failureText = QStringLiteral("SLSBridgedMoveWindowsToManagedSpaceOperation 初始化返回 nil");
            return std::nullopt;
        }
        // The result is passed on uninterpreted, so a returned value, zero included, says only
        // that the call was made.
        return runtime_->callFunction(performAddress_, operation);
    } catch (...) {
        failureText = currentExceptionText(*runtime_);
    }
    return std::nullopt;
}

} // namespace sorvan
