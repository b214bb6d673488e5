#pragma once

#include "app/root/AppDelegate.h"
#include "app/root/WorkspaceSessionControlling.h"
#include "../status/FakeStatusBar.h"
#include "foundation/CancellationError.h"
#include "foundation/Gate.h"
#include "foundation/VirtualLoop.h"
#include "platform/sim/testing/SimDesktopHarness.h"
#include "views/testing/ViewTest.h"

#include <QTemporaryDir>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace sorvan::test {

// A live session whose close the test holds at a gate and answers.
class FakeSession final : public WorkspaceSessionControlling {
public:
    void show() override { ++shows; }
    bool hasAttachedWindows() const override { return attached; }
    Task<bool> closeSession() override
    {
        ++closes;
        bool cancelled = false;
        try {
            co_await closing.wait();
        } catch (const CancellationError&) {
            cancelled = true;
        }
        if (cancelled) {
            // Where the session says what it left undone.
            if (onCancelled)
                onCancelled();
            throw CancellationError();
        }
        attached = !releases;
        co_return releases;
    }

    bool attached = false;
    bool releases = true;
    int shows = 0;
    int closes = 0;
    Gate closing;
    std::function<void()> onCancelled;
};

class FakeSessions final : public WorkspaceSessionRegistering {
public:
    std::shared_ptr<WorkspaceSessionControlling> controller(const QUuid& workspaceID, const QString& name,
                                                            const WorkspaceLayout& layout) override
    {
        requests.push_back({workspaceID, name, layout.frame, layout.root.has_value()});
        return session;
    }

    struct Request {
        QUuid workspaceID;
        QString name;
        WorkspaceRect frame;
        bool hasRoot = false;
    };
    std::vector<Request> requests;
    std::shared_ptr<FakeSession> session = std::make_shared<FakeSession>();
};

// A fresh simulated desktop with a program on it: the environment the program would hand
// the delegate, with fakes for the status bar and the live sessions, on a virtual loop that
// is the main actor and the actors' executor. Nothing is launched until the test says so.
class RootFixture : public views::ViewTest {
protected:
    RootFixture();
    ~RootFixture() override;

    AppEnvironment environment();
    // Makes the delegate over environment() and launches it.
    void launch(QStringList arguments = {QStringLiteral("sorvan")});
    // Writes a catalog file that does not load into the workspace directory.
    void writeUnloadableCatalog();
    void placeStatusItemOnPrimaryScreen();

    VirtualLoop loop;
    MainExecutor mainActor{loop.executor()};
    std::shared_ptr<Clock> clock{std::shared_ptr<Clock>(), &loop.clock()};
    sim::SimDesktopHarness sim{sim::SimDesktopHarness::twoDisplaysWithMenuBar()};
    QTemporaryDir home;
    std::shared_ptr<platform::NotificationCenter> workspaceCenter;
    std::shared_ptr<platform::NotificationCenter> defaultCenter;
    std::shared_ptr<platform::UserDefaults> defaults;
    std::shared_ptr<FakeStatusBar> statusBar = std::make_shared<FakeStatusBar>();
    std::shared_ptr<FakeSessions> sessions = std::make_shared<FakeSessions>();
    std::int32_t ownPID = 0;
    int terminations = 0;
    std::shared_ptr<AppDelegate> delegate;
};

} // namespace sorvan::test
