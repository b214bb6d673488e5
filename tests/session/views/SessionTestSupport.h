#pragma once

#include "foundation/Clock.h"
#include "foundation/VirtualLoop.h"
#include "platform/ApplicationIcons.h"
#include "platform/GlobalMouseMonitor.h"
#include "platform/NotificationCenter.h"
#include "platform/ScreenList.h"
#include "platform/ScreenMapping.h"
#include "session/views/WorkspaceSessionController.h"
#include "session/views/WorkspaceSessionServices.h"
#include "views/testing/ViewTest.h"

#include <QImage>

#include <map>
#include <memory>

namespace sorvan::test {

// Screens in bottom-left coordinates, the first being the primary one.
class FakeScreens final : public platform::ScreenList {
public:
    std::vector<platform::Screen> screens() const override { return list; }
    bool screensHaveSeparateSpaces() const override { return true; }

    std::vector<platform::Screen> list;
};

// Hands each reported event to the installed handlers.
class FakeMouseMonitor final : public platform::GlobalMouseMonitor {
public:
    ObservationToken addMonitor(std::function<void(const platform::MouseEvent&)> handler) override;
    void report(const platform::MouseEvent& event);

    int installs = 0;
    std::map<int, std::function<void(const platform::MouseEvent&)>> handlers;

private:
    int next_ = 0;
};

// Icons of the bundles it holds, counting lookups.
class FakeIcons final : public platform::ApplicationIcons {
public:
    std::optional<platform::ScreenCaptureImage> icon(const QString& bundleIdentifier, int side) const override;

    std::map<QString, QColor> colours;
    mutable int lookups = 0;
};

// One session on a virtual loop, offscreen, over one 1920 × 1080 screen (visible frame
// without a 25 pt menu bar) with the pointer where the test puts it.
class SessionTest : public views::ViewTest {
protected:
    SessionTest();
    ~SessionTest() override;

    WorkspaceSessionServices services();
    std::shared_ptr<WorkspaceSessionController> makeController(const WorkspaceLayout& layout);
    // The layout of the demonstration Scene: (100, 100, 1080, 700) with no pane.
    static WorkspaceLayout demoLayout();
    // A layout of two panes side by side in (100, 200, 1000, 600).
    static WorkspaceLayout twoPanes(const QUuid& left, const QUuid& right);
    static WorkspaceWindow window(const QString& bundle, const QString& application, const QString& title,
                                  std::int32_t windowID);
    void runFor(std::chrono::milliseconds duration) { loop.runFor(duration); }

    VirtualLoop loop;
    std::shared_ptr<Clock> clock{std::shared_ptr<Clock>(), &loop.clock()};
    std::shared_ptr<FakeScreens> screens = std::make_shared<FakeScreens>();
    std::shared_ptr<FakeMouseMonitor> mouse = std::make_shared<FakeMouseMonitor>();
    std::shared_ptr<FakeIcons> icons = std::make_shared<FakeIcons>();
    std::shared_ptr<platform::NotificationCenter> center;
    WorkspacePoint pointer{-1000, -1000};
    int batchMoves = 0;
};

} // namespace sorvan::test
