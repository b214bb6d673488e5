#pragma once

#include "DesktopPointer.h"
#include "ProgramFixture.h"

#include "app/root/AppDelegate.h"
#include "app/root/AppServices.h"
#include "app/root/WorkspaceSessionRegistryAdapter.h"
#include "localisation/L10n.h"
#include "localisation/StringInterpolation.h"
#include "platform/sim/SimDesktop.h"
#include "platform/sim/views/SimDesktopViewer.h"
#include "session/views/WorkspaceApplicationPicker.h"
#include "session/views/WorkspaceLabel.h"
#include "session/views/WorkspacePanel.h"
#include "session/views/WorkspaceSessionController.h"
#include "session/views/WorkspaceSessionControllerRegistry.h"
#include "session/views/WorkspaceSurface.h"
#include "views/testing/PaintCounter.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QGuiApplication>
#include <QScreen>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QTabBar>
#include <QTest>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <memory>
#include <optional>

namespace sorvan::test {

using namespace std::chrono_literals;

// The default setup with two running applications besides the file manager, TextEdit and
// Safari, started with "--workspace-demo"; the viewer at its default size, the pointer on it.
class ProgramLiveSession : public ProgramFixture {
protected:
    static constexpr std::int32_t textEditPID = 1388;
    static constexpr std::int32_t safariPID = 1207;
    static constexpr std::uint32_t textEditWindow = 231;
    static constexpr std::uint32_t safariWindow = 212;

    void SetUp() override
    {
        ProgramSetup setup = defaultSetup();
        std::erase_if(setup.desktop.processes, [](const sim::SimProcess& p) { return p.pid == 1420; });
        std::erase_if(setup.desktop.windows, [](const sim::SimWindow& w) { return w.ownerPID == 1420; });
        program = std::make_unique<SorvanProgram>(std::move(setup), runtime(),
                                                  QStringList{QStringLiteral("sorvan"), QStringLiteral("--workspace-demo")});
        program->start();
        // The session ticks every 80 ms: the loop is never idle while it is open.
        loop.runFor(1s);
        pointer.emplace(*program->viewer());
        const auto* sessions = dynamic_cast<const WorkspaceSessionRegistryAdapter*>(
            program->delegate()->services()->workspaceSessionControllers().get());
        ASSERT_NE(sessions, nullptr);
        session = sessions->registry()->sessions().at(WorkspaceSessionRegistering::demoWorkspaceID());
        primaryHeight = program->desktop()->snapshot().displays.front().frame.height();
    }

    void TearDown() override { session.reset(); }

    sim::SimDesktopViewer& viewer() const { return *program->viewer(); }
    std::optional<sim::SimWindow> window(std::uint32_t number) const { return program->desktop()->window(number); }

    // Where the viewer draws a point of a widget of one of the session's panels.
    QPoint globalOf(const QWidget& widget, QPoint local) const
    {
        const auto* panel = dynamic_cast<const WorkspacePanel*>(widget.window());
        const QPoint inPanel = widget.mapTo(panel, local);
        const WorkspaceRect& frame = panel->frame();
        return viewer().toQt({frame.minX() + inPanel.x() + 0.5, frame.maxY() - inPanel.y() - 0.5}).toPoint();
    }
    QPoint globalOf(const QWidget& widget) const { return globalOf(widget, widget.rect().center()); }
    // Where the viewer draws the middle of a desktop window's title bar.
    QPoint titleBarOf(std::uint32_t number) const
    {
        for (const sim::SimWindowPicture& shown : viewer().picture().windows) {
            if (shown.number == number)
                return viewer().mapToGlobal(shown.titleBar.center().toPoint());
        }
        ADD_FAILURE() << "window " << number << " is not drawn";
        return {};
    }
    // Where the viewer draws a point of the Scene's layout (its own coordinates, y up).
    QPoint globalOfLayoutPoint(WorkspacePoint point) const
    {
        const WorkspaceRect& frame = session->layout().frame;
        return viewer().toQt({frame.minX() + point.x, frame.minY() + point.y}).toPoint();
    }

    void click(QPoint global)
    {
        pointer->click(global);
        loop.runFor(200ms);
    }

    // Presses a desktop window's title bar and drags it in five steps over the Scene panel near
    // its right edge, halfway up, where a drag-in makes a new pane; the button stays held.
    // Returns where the pointer is.
    QPoint dragTitleBarOverTheRightEdge(std::uint32_t number)
    {
        const QPoint start = titleBarOf(number);
        const WorkspaceSize size = session->layout().frame.size;
        const QPoint end = globalOfLayoutPoint({size.width - 40, size.height / 2});
        pointer->press(start);
        loop.runFor(200ms);
        for (int step = 1; step <= 5; ++step) {
            pointer->moveTo(start + (end - start) * step / 5);
            loop.runFor(200ms);
        }
        return end;
    }

    std::optional<QUuid> paneOf(std::int32_t pid) const
    {
        for (const auto& [pane, attached] : session->members().attachments()) {
            if (attached.id.pid == pid)
                return pane;
        }
        return std::nullopt;
    }

    // The window's origin within 1 pt of its pane's window area.
    ::testing::AssertionResult liesInItsPane(std::uint32_t number, std::int32_t pid) const
    {
        const std::optional<QUuid> pane = paneOf(pid);
        if (!pane)
            return ::testing::AssertionFailure() << "not in the Scene";
        const std::optional<WorkspaceRect> area = session->accessibilityFrame(*pane, session->layout());
        const WorkspaceRect bounds = window(number)->bounds;
        if (!area || std::abs(bounds.minX() - area->minX()) > 1 || std::abs(bounds.minY() - area->minY()) > 1)
            return ::testing::AssertionFailure() << "at (" << bounds.minX() << ", " << bounds.minY() << ")";
        return ::testing::AssertionSuccess();
    }

    void screenshotOfTheScreen(const QString& name)
    {
        QApplication::processEvents();
        saveScreenshot(pointer->screen(), name);
    }

    // Through the picker: the "Add App" button, TextEdit's window row, "Add".
    void addTextEditThroughThePicker() { addWindowThroughThePicker(textEditPID); }
    // Through the picker: the "Add App" button, the row of the process's window, "Add".
    void addWindowThroughThePicker(std::int32_t pid)
    {
        click(globalOf(*session->surface()->addButton()));
        auto* picker = dynamic_cast<WorkspaceApplicationPicker*>(session->picker().get());
        ASSERT_NE(picker, nullptr) << "the picker opened";
        loop.runFor(1s);
        const auto& rows = picker->windowRows();
        const auto row = std::ranges::find_if(rows, [pid](const WorkspaceExistingWindowRow& r) {
            return r.window && r.window->id.pid == pid;
        });
        ASSERT_NE(row, rows.end());
        QListWidget* table = picker->table();
        QListWidgetItem* item = table->item(static_cast<int>(row - rows.begin()));
        ASSERT_NE(item, nullptr);
        click(table->viewport()->mapToGlobal(table->visualItemRect(item).center()));
        screenshotOfTheScreen(QStringLiteral("live-picker"));
        click(DesktopPointer::centreOf(*picker->primaryButton()));
        loop.runFor(2s);
    }

    // Through the picker: the "Add App" button, the launch tab, the application's row, "Launch
    // and Add".
    void launchThroughThePicker(const QString& title)
    {
        click(globalOf(*session->surface()->addButton()));
        auto* picker = dynamic_cast<WorkspaceApplicationPicker*>(session->picker().get());
        ASSERT_NE(picker, nullptr) << "the picker opened";
        QTabBar* tabs = picker->modeControl();
        click(tabs->mapToGlobal(tabs->tabRect(WorkspaceApplicationPicker::launchMode).center()));
        loop.runFor(1s);
        const auto& rows = picker->launchRows();
        const auto row = std::ranges::find_if(
            rows, [&](const WorkspaceApplicationChoice& choice) { return choice.application.title == title; });
        ASSERT_NE(row, rows.end()) << "the picker offers " << title.toStdString();
        QListWidget* table = picker->table();
        QListWidgetItem* item = table->item(static_cast<int>(row - rows.begin()));
        ASSERT_NE(item, nullptr);
        click(table->viewport()->mapToGlobal(table->visualItemRect(item).center()));
        click(DesktopPointer::centreOf(*picker->primaryButton()));
    }

    std::optional<DesktopPointer> pointer;
    std::shared_ptr<WorkspaceSessionController> session;
    double primaryHeight = 0;
};

} // namespace sorvan::test
