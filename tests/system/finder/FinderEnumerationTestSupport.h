#pragma once

#include "foundation/LogCapture.h"
#include "foundation/MainExecutor.h"
#include "foundation/VirtualLoop.h"
#include "platform/PreferredLanguages.h"
#include "platform/sim/testing/SimDesktopHarness.h"
#include "system/finder/FinderScriptingBridgeEnumerator.h"

#include <QStringList>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace sorvan::test {

// A running file manager on a fresh simulated desktop, read by enumerators made as the
// composition root makes them, on a virtual-time loop that also serves as the main actor.
// The file manager's own languages are unset and the system's are German, so its places
// are named in German and English. Log lines are captured with private values redacted.
class FinderEnumerationTest : public sim::SimDesktopTest {
protected:
    void SetUp() override;

    // A fresh enumerator over the desktop's facilities, as the composition root makes them.
    std::shared_ptr<FinderWindowEnumerating> enumerator();
    // The process's table of the names of the places that are no folder.
    const std::shared_ptr<const FinderVirtualLocationNames>& virtualLocationNames() const { return names_; }
    std::vector<FinderWindowSnapshot> enumerate();
    std::vector<std::int64_t> reconcile();
    // The failure an operation threw, or nothing when it succeeded.
    std::optional<FinderEnumerationFailure> enumerationFailure();
    std::optional<FinderEnumerationFailure> reconcileFailure();

    // A browser window of the file manager showing a folder.
    sim::SimWindow openFolder(const QString& name, const WorkspaceRect& frame, const QString& url,
                              std::int64_t labelIndex = 0);
    // The lines logged in a category at `level`; forgetting every line logged so far.
    QStringList logLines(const QLoggingCategory& category, LogLevel level) const;
    QStringList enumerationLog(LogLevel level) const { return logLines(lcFinderEnumeration(), level); }
    void clearLog() { log_.clear(); }
    // `text` with each "{id}" replaced by the window's number.
    static std::string withID(const char* text, const sim::SimWindow& window);
    // The target reads sent to the file manager as events.
    int targetEventsSent();

    VirtualLoop loop;
    MainExecutor mainActor{loop.executor()};
    sim::SimProcess finder;

private:
    template <class T>
    std::optional<FinderEnumerationFailure> failureOf(Task<T> operation);

    LogCapture log_;
    std::shared_ptr<platform::InMemoryPreferredLanguages> systemLanguages_ =
        std::make_shared<platform::InMemoryPreferredLanguages>(QStringList{QStringLiteral("de")});
    std::shared_ptr<const FinderVirtualLocationNames> names_;
};

} // namespace sorvan::test
