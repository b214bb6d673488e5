/*
 * Builds a WindowSystem whose facilities mostly answer with nothing: empty lists, null pointers,
 * nullopt, false or an error, so callers take their ordinary not-found paths instead of testing
 * for an absent facility. Each class implements one platform interface and has no data members,
 * and withoutWindowServer() creates one of each. Two facilities do consult the host: the loader is
 * a LinuxDynamicLoader, and the system version comes from Qt. The classes sit in an unnamed
 * namespace, so other code reaches them through the factory and the interfaces alone.
 */
#include "platform/WindowSystem.h"

#include "platform/AppleEventError.h"
#include "platform/ErrorObject.h"
#include "platform/LinuxDynamicLoader.h"

#include <QFileInfo>
#include <QSysInfo>

namespace sorvan::platform {

namespace {

// Both queries return a present but empty array rather than nullopt, so the caller sees a query
// that succeeded and found no windows. The ids are ignored: a description request for {5, 9}
// yields an empty array too.
class EmptyWindowList final : public WindowList {
public:
    std::optional<Value> copyWindowInfo(std::uint32_t, std::uint32_t) override { return Value::fromArray({}); }
    std::optional<Value> createDescriptionFromArray(const std::vector<std::uint32_t>&) override
    {
        return Value::fromArray({});
    }
};

// A loop over activeDisplays() runs zero times, so the per-display queries are reached only by a
// caller holding an id from elsewhere. They accept any id and report no error: the rectangle is a
// default one, the numbers are 0 and the UUID is absent.
class NoDisplays final : public DisplayServices {
public:
    std::vector<std::uint32_t> activeDisplays() const override { return {}; }
    WorkspaceRect bounds(std::uint32_t) const override { return {}; }
    std::optional<QString> uuidString(std::uint32_t) const override { return std::nullopt; }
    std::uint32_t vendorNumber(std::uint32_t) const override { return 0; }
    std::uint32_t modelNumber(std::uint32_t) const override { return 0; }
    std::uint32_t serialNumber(std::uint32_t) const override { return 0; }
};

class NoScreens final : public ScreenList {
public:
    std::vector<Screen> screens() const override { return {}; }
    // A fixed answer, not derived from screens(), which is empty.
    bool screensHaveSeparateSpaces() const override { return true; }
};

// This host maps no Mach-O image and has no object runtime.
class NoLoadedImages final : public LoadedImageList {
public:
    std::uint32_t imageCount() const override { return 0; }
    std::optional<LoadedImage> image(std::uint32_t) const override { return std::nullopt; }
};

// A lookup chain ends at its first step here: classNamed gives null, and the later steps give null
// or nullopt whatever they are passed.
class NoObjectRuntime final : public ObjectRuntime {
public:
    QString name() const override { return QStringLiteral("none"); }
    Class classNamed(const QString&) override { return nullptr; }
    // The object's own address serves as a non-null selector. It is the same for every name, so
    // comparing two selectors from here says nothing about their names.
    Selector registerSelector(const QString&) override { return this; }
    Method instanceMethod(Class, Selector) override { return nullptr; }
    std::optional<QByteArray> typeEncoding(Method) override { return std::nullopt; }
    RuntimeObjectRef createInstance(Class, Selector, const std::vector<MessageArgument>&) override { return nullptr; }
    // Throws instead of returning, because any std::int64_t could be taken for the function's real
    // result. The address is never used.
    std::int64_t callFunction(std::uint64_t, const RuntimeObjectRef&) override
    {
        throw ObjectRuntimeException(QStringLiteral("NSInvalidArgumentException"),
                                     QStringLiteral("no function can be called without an object runtime"),
                                     std::nullopt);
    }
};

class HostProcessInformation final : public ProcessInformation {
public:
    // Read once: the system does not change under a running program, and each read opens
    // a file (every failed Space read's diagnostic asks for it).
    QString operatingSystemVersionString() const override
    {
        // Initialisation of a function-local static is thread-safe, so simultaneous first calls
        // still read the name once. QString is implicitly shared, so returning it by value does
        // not copy the text.
        static const QString version = QSysInfo::prettyProductName();
        return version;
    }
};

// Every element of an interface this program may not use answers apiDisabled.
class DisabledElement final : public AccessibilityElementObject {
public:
    // The out parameters in this class are left as the caller passed them, so the returned code
    // must be checked before they are read.
    AXError processIdentifier(std::int32_t&) const override { return AXErrorCode::apiDisabled; }
    AXError copyAttributeValue(const QString&, std::optional<AccessibilityValue>&) const override
    {
        return AXErrorCode::apiDisabled;
    }
    AXError isAttributeSettable(const QString&, bool&) const override { return AXErrorCode::apiDisabled; }
    AXError setAttributeValue(const QString&, const AccessibilityValue&) const override
    {
        return AXErrorCode::apiDisabled;
    }
    AXError copyActionNames(std::vector<QString>&) const override { return AXErrorCode::apiDisabled; }
    AXError performAction(const QString&) const override { return AXErrorCode::apiDisabled; }
    AXError setMessagingTimeout(float) const override { return AXErrorCode::apiDisabled; }
    AXError copyElementAtPosition(float, float, AccessibilityElement&) const override
    {
        return AXErrorCode::apiDisabled;
    }
    // Equality is object identity. Two elements created for the same process are unequal, since
    // UntrustedAccessibility makes a new one per call.
    bool isEqual(const AccessibilityElementObject& other) const override { return this == &other; }
};

// Elements are handed out even without trust and are never null, so the refusal shows up as
// apiDisabled when an element is first used, not when it is created.
class UntrustedAccessibility final : public Accessibility {
public:
    bool isProcessTrusted() const override { return false; }
    // The prompt argument is ignored: passing true shows nothing and still returns false.
    bool isProcessTrustedWithOptions(bool) override { return false; }
    AccessibilityElement createApplication(std::int32_t) const override { return std::make_shared<DisabledElement>(); }
    AccessibilityElement createSystemWide() const override { return std::make_shared<DisabledElement>(); }
    AXError createObserver(std::int32_t, AccessibilityObserverCallback, AccessibilityObserver&) override
    {
        return AXErrorCode::apiDisabled;
    }
    // Wrapping a point or size needs no trust, so this succeeds; the refusal comes when the value
    // is written to an element.
    std::optional<AccessibilityValue> createPointValue(WorkspacePoint point) const override
    {
        return AccessibilityValue::fromPoint(point);
    }
    std::optional<AccessibilityValue> createSizeValue(WorkspaceSize size) const override
    {
        return AccessibilityValue::fromSize(size);
    }
};

class EmptyWorkspace final : public SystemWorkspace {
public:
    std::vector<RunningApplication> runningApplications() const override { return {}; }
    std::vector<RunningApplication> runningApplications(const QString&) const override { return {}; }
    std::optional<RunningApplication> runningApplication(std::int32_t) const override { return std::nullopt; }
    std::optional<RunningApplication> frontmostApplication() const override { return std::nullopt; }
    bool activate(std::int32_t) override { return false; }
    bool openURL(const QUrl&) override { return false; }
    std::optional<QUrl> urlForApplication(const QString&) const override { return std::nullopt; }
    // Worked out from the path text, whether or not the file exists: "/opt/demo.app" gives
    // "demo.app". A path ending in a slash gives an empty name.
    QString displayName(const QString& path) const override { return QFileInfo(path).fileName(); }
    // The completion runs before this method returns, on the caller's thread, so the caller must
    // not hold a lock that the completion takes. The error travels as an exception_ptr and is not
    // thrown here.
    void openApplication(const QUrl& url, const OpenConfiguration&, OpenApplicationCompletion completion) override
    {
        completion(std::nullopt, std::make_exception_ptr(ErrorObject(
                                     QStringLiteral("NSCocoaErrorDomain"), 260,
                                     QStringLiteral("The application at %1 cannot be opened here.").arg(url.toString()))));
    }
};

class NoApplicationToSendTo final : public AppleEventSending {
public:
    // Returns the error at once; the timeout is not waited out.
    Result send(const AppleEventDescriptor&, std::uint32_t, std::chrono::nanoseconds) override
    {
        return appleEventError(AppleEventErrorCode::processNotFound);
    }
};

class NoScriptableApplication final : public ScriptingBridge {
public:
    std::shared_ptr<ScriptingApplication> application(const QString&) override { return nullptr; }
};

class NoBundles final : public ApplicationBundles {
public:
    std::shared_ptr<const ApplicationBundle> bundle(const QString&) const override { return nullptr; }
};

class NoFolders final : public FolderEnumeration {
public:
    // nullopt marks a folder that could not be read, which an empty vector would confuse with a
    // readable folder holding nothing.
    std::optional<std::vector<QUrl>> contentsOfFolder(const QUrl&) const override { return std::nullopt; }
};

class NoDefaultsSuites final : public UserDefaultsSuites {
public:
    std::shared_ptr<const UserDefaults> suite(const QString&) const override { return nullptr; }
};

class DefaultDisplaySettings final : public DisplaySettings {
public:
    DisplayPreferences preferences() const override { return {}; }
};

} // namespace

WindowSystem WindowSystem::withoutWindowServer()
{
    // The initialisers are positional and must follow the member order of WindowSystem. The
    // pointer types differ, so swapping two does not compile, but a member added at the end of the
    // struct and left out here would simply be null.
    return WindowSystem{std::make_shared<LinuxDynamicLoader>(), std::make_shared<EmptyWindowList>(),
                        std::make_shared<NoDisplays>(), std::make_shared<NoScreens>(),
                        std::make_shared<HostProcessInformation>(), std::make_shared<NoLoadedImages>(),
                        std::make_shared<NoObjectRuntime>(), std::make_shared<UntrustedAccessibility>(),
                        std::make_shared<EmptyWorkspace>(),
                        std::make_shared<NoApplicationToSendTo>(),
                        std::make_shared<NoScriptableApplication>(),
                        std::make_shared<NoBundles>(),
                        std::make_shared<NoDefaultsSuites>(),
                        std::make_shared<DefaultDisplaySettings>(),
                        std::make_shared<NoFolders>()};
}

} // namespace sorvan::platform
