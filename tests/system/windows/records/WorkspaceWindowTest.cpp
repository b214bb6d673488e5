#include "system/windows/records/WorkspaceWindow.h"

#include <gtest/gtest.h>

#include <functional>

namespace sorvan {
namespace {

WorkspaceWindow inspected()
{
    return {{{QStringLiteral("com.example.editor"), QStringLiteral("Editor")}, 501, 7, std::nullopt},
            QStringLiteral("Draft"),
            {100, 200, 800, 600},
            false,
            true,
            true,
            true,
            std::nullopt,
            WorkspaceWindowMatch::normalizing(QStringLiteral("Draft"), std::nullopt, std::nullopt),
            WindowBooleanState::value(false),
            WindowBooleanState::value(false),
            4711u,
            {QStringLiteral("first"), QStringLiteral("second")},
            WindowBooleanState::value(true),
            WindowBooleanState::unknown(QStringLiteral("未读取"))};
}

TEST(WorkspaceWindow, ComparesEveryFieldExactly)
{
    const std::function<void(WorkspaceWindow&)> changes[] = {
        [](WorkspaceWindow& w) { w.bounds.origin.x += 0.25; },
        [](WorkspaceWindow& w) { w.minimized.reset(); },
        [](WorkspaceWindow& w) { w.unavailableReason = QString(); },
        [](WorkspaceWindow& w) { w.exactWindowID.reset(); },
        [](WorkspaceWindow& w) { std::swap(w.identityDiagnostics[0], w.identityDiagnostics[1]); },
        [](WorkspaceWindow& w) { w.orderedInState = WindowBooleanState::unknown(QStringLiteral("另一个原因")); },
        [](WorkspaceWindow& w) { w.hiddenState = WindowBooleanState::unknown(QString()); },
        [](WorkspaceWindow& w) { w.id.processLaunchDate = QDateTime::fromSecsSinceEpoch(0); },
    };
    EXPECT_EQ(inspected(), inspected());
    for (std::size_t i = 0; i < std::size(changes); ++i) {
        WorkspaceWindow changed = inspected();
        changes[i](changed);
        EXPECT_NE(changed, inspected()) << "change " << i;
    }
}

} // namespace
} // namespace sorvan
