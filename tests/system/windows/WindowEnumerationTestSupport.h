#pragma once

#include "WindowAccessTestSupport.h"

#include "localisation/L10n.h"
#include "system/windows/records/WorkspaceWindowReopenRequired.h"

namespace sorvan::test {

// One application with two windows on the current Space, "Back" opened first and "Front"
// in front of it, so its window list reads Front, Back.
class WindowEnumeration : public WindowAccessTest {
protected:
    void SetUp() override
    {
        WindowAccessTest::SetUp();
        app = sim().launchApp(QStringLiteral("com.example.notes"));
        back = open(QStringLiteral("Back"), {100, 120, 400, 300});
        front = open(QStringLiteral("Front"), {300, 320, 400, 300});
        // A search for windows on other Spaces spends virtual time, so it ends within its budget.
        sim().desktop().setRemoteElementCost(std::chrono::milliseconds(10));
    }

    sim::SimWindow open(const QString& title, const WorkspaceRect& frame)
    {
        sim::SimWindow window = sim().openWindow(app, frame);
        sim().desktop().updateWindow(window.number, [&](sim::SimWindow& w) { w.title = title; });
        window.title = title;
        return window;
    }

    std::vector<WorkspaceWindow> list(bool requireComplete, std::optional<std::int32_t> pid = std::nullopt)
    {
        return on([&](WorkspaceWindowAccess& a) { return a.windows(applicationOf(app), pid, requireComplete); });
    }

    // What a listing gives, in one line: the titles listed, or the error it threw.
    QString outcome(bool requireComplete)
    {
        try {
            QStringList titles;
            for (const WorkspaceWindow& window : list(requireComplete)) {
                titles << window.title;
            }
            return titles.join(QStringLiteral(", "));
        } catch (const WorkspaceWindowReopenRequired& reopen) {
            return QStringLiteral("reopen %1").arg(reopen.windowServerID);
        } catch (const WorkspaceControlError& error) {
            return QStringLiteral("error %1 %2").arg(error.operation).arg(error.rawAXError.value_or(0));
        }
    }

    WorkspaceWindowID tokenOf(const sim::SimWindow& window) { return issue(app, window); }

    static QString text(const char* key) { return L10n::text(L10n::Message(QString::fromUtf8(key))); }

    sim::SimProcess app;
    sim::SimWindow back;
    sim::SimWindow front;
};

} // namespace sorvan::test
