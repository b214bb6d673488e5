#pragma once

#include "app/drawer/MenuBarDrawerPanelController.h"
#include "foundation/LogCapture.h"
#include "foundation/VirtualLoop.h"
#include "platform/CallbackRegistry.h"
#include "platform/DisplaySettings.h"
#include "platform/GlobalMouseMonitor.h"
#include "platform/InMemoryUserDefaults.h"
#include "platform/NotificationCenter.h"
#include "platform/ScreenMapping.h"
#include "views/WindowCompositing.h"
#include "views/testing/ViewTest.h"

#include <QColor>
#include <QString>
#include <QWidget>

#include <functional>
#include <memory>

namespace sorvan {

// Stands in for the overview content and the preview: a titled fill with a few rows, which
// counts the language changes it is told of.
class DrawerStandInContent final : public QWidget {
public:
    DrawerStandInContent(QString title, QColor accent, int rows);

    int languageChanges = 0;

protected:
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    QString title_;
    QColor accent_;
    int rows_;
};

class FakeGlobalMouseMonitor final : public platform::GlobalMouseMonitor {
public:
    ObservationToken addMonitor(std::function<void(const platform::MouseEvent&)> handler) override
    {
        return handlers_.add(std::move(handler));
    }
    void report(platform::MouseEventType type, WorkspacePoint location) { handlers_.callAll({type, location}); }
    std::size_t handlerCount() const { return handlers_.snapshot().size(); }

private:
    platform::CallbackRegistry<const platform::MouseEvent&> handlers_;
};

class FakeDisplaySettings final : public platform::DisplaySettings {
public:
    platform::DisplayPreferences preferences() const override { return chosen; }
    platform::DisplayPreferences chosen;
};

// A drawer on the primary screen of 1440 by 900 points (visible frame 1440 by 875 below a
// 25-point menu bar), with its status item at the right of the menu bar, under a virtual clock.
class DrawerPanelTest : public views::ViewTest {
public:
    // What the drawer's content stops on Escape; null: nothing under way.
    std::function<bool()> stopOperation;

protected:
    static inline const WorkspaceRect visibleFrame{0, 0, 1440, 875};
    static inline const WorkspaceRect anchorFrame{1402, 875, 30, 25};
    static inline const WorkspacePoint desktopPoint{100, 100};

    void SetUp() override;
    void TearDown() override;

    // Null mapping: each coordinate kept as it is.
    void makeController(bool systemHasGlass = true,
                        std::shared_ptr<const platform::ScreenMapping> mapping = nullptr);
    // Shows the drawer and lets it open fully.
    void openDrawer();
    // Opens the drawer and lets the preview pane grow out fully.
    void openWithPreview();
    // Runs every pending step; the virtual seconds that passed.
    double runToEnd();
    std::unique_ptr<DrawerStandInContent> preview(const QString& title = QStringLiteral("Downloads"));

    MenuBarDrawerPanelController& drawer() { return *controller; }

    VirtualLoop loop;
    std::shared_ptr<platform::NotificationCenter> center;
    std::shared_ptr<platform::InMemoryUserDefaults> defaults;
    std::shared_ptr<FakeDisplaySettings> displaySettings = std::make_shared<FakeDisplaySettings>();
    std::shared_ptr<FakeGlobalMouseMonitor> globalMonitor = std::make_shared<FakeGlobalMouseMonitor>();
    // Whether the drawer's window may be translucent; null: windows are blended.
    std::shared_ptr<const views::WindowCompositing> compositing;
    WorkspacePoint pointer = desktopPoint;
    std::shared_ptr<MenuBarDrawerPanelController> controller;
    LogCapture logs;
};

} // namespace sorvan
