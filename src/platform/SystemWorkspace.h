#pragma once

#include <QDateTime>
#include <QString>
#include <QUrl>

#include <cstdint>
#include <exception>
#include <functional>
#include <optional>
#include <vector>

namespace sorvan::platform {

enum class ApplicationActivationPolicy { regular, accessory, prohibited };

// One running application as the system reported it at the moment of the read. A record of
// an application that has just quit may still be handed out, marked terminated.
struct RunningApplication {
    std::int32_t processIdentifier = 0;
    std::optional<QString> bundleIdentifier;
    std::optional<QString> localizedName;
    std::optional<QDateTime> launchDate;
    ApplicationActivationPolicy activationPolicy = ApplicationActivationPolicy::regular;
    bool isHidden = false;
    bool isTerminated = false;
    bool isActive = false;  // the frontmost application
    std::optional<QUrl> bundleURL;  // where its bundle lies; none for a process without one

    friend bool operator==(const RunningApplication&, const RunningApplication&) = default;
};

// How an application is to be opened.
struct OpenConfiguration {
    bool activates = true;  // false: it opens without coming to the front
};

// The end of a request to open an application: the running application, or the system's
// error (an ErrorObject). Called once, on any thread, possibly before the request returns.
using OpenApplicationCompletion =
    std::function<void(std::optional<RunningApplication> application, std::exception_ptr error)>;

// The shared workspace of the platform: the running applications, their activation, the
// installed applications, and opening applications and links (such as a page of the system
// settings).
class SystemWorkspace {
public:
    virtual ~SystemWorkspace() = default;

    // Every running application, in the system's order.
    virtual std::vector<RunningApplication> runningApplications() const = 0;
    // The running instances of one application, in the system's order.
    virtual std::vector<RunningApplication> runningApplications(const QString& bundleIdentifier) const = 0;
    virtual std::optional<RunningApplication> runningApplication(std::int32_t pid) const = 0;
    virtual std::optional<RunningApplication> frontmostApplication() const = 0;

    // Asks the application to come to the front (no options); false when the system refused.
    // Acceptance is no proof: read the frontmost application back.
    virtual bool activate(std::int32_t pid) = 0;
    // Opens a link with its default handler; false when nothing could open it.
    virtual bool openURL(const QUrl& url) = 0;

    // The location of the installed application with this bundle identifier; none when no
    // such application is installed.
    virtual std::optional<QUrl> urlForApplication(const QString& bundleIdentifier) const = 0;
    // The name the file manager shows for the item at the path (an application bundle's name
    // may keep its ".app"); the last component of the path for an item it does not know.
    virtual QString displayName(const QString& path) const = 0;
    // Opens the application at the location, launching it when it does not run.
    virtual void openApplication(const QUrl& url, const OpenConfiguration& configuration,
                                 OpenApplicationCompletion completion) = 0;
};

} // namespace sorvan::platform
