/*
 * Builds the fixed inputs a session benchmark starts from: workspace layouts and a bundle of
 * session services. The two layout builders turn the caller's pane ids into a tree of row and
 * column splits, then record a minimum window size under each pane id. Split ids are created anew
 * on each call, so two layouts over the same panes still differ in them. The services builder is
 * independent of the layouts and takes its executors from the loop it is given.
 */
#pragma once

#include "foundation/Clock.h"
#include "foundation/VirtualLoop.h"
#include "model/WorkspaceLayout.h"
#include "model/WorkspaceLayoutMetrics.h"
#include "model/WorkspaceNode.h"
#include "platform/ApplicationIcons.h"
#include "platform/ScreenList.h"
#include "platform/ScreenMapping.h"
#include "session/views/WorkspaceSessionServices.h"

#include <QUuid>

#include <array>
#include <cstddef>
#include <memory>
#include <optional>
#include <vector>

namespace sorvan::bench {

// The Scene the session benchmarks measure: four panes in two columns of two, each with the
// default minimum window size.
inline WorkspaceLayout twoByTwoScene(const WorkspaceRect& frame, const std::array<QUuid, 4>& panes)
{
    WorkspaceLayout layout;
    layout.frame = frame;
    const auto column = [](const QUuid& top, const QUuid& bottom) {
        return WorkspaceNode::split(QUuid::createUuid(), WorkspaceAxis::rows, 0.5, WorkspaceNode::pane(top),
                                    WorkspaceNode::pane(bottom));
    };
    // Panes are taken column by column: 0 and 1 stack in the first column, 2 and 3 in the second.
    layout.root = WorkspaceNode::split(QUuid::createUuid(), WorkspaceAxis::columns, 0.5, column(panes[0], panes[1]),
                                       column(panes[2], panes[3]));
    for (const QUuid& pane : panes)
        layout.minimumWindowSizes[pane] = WorkspaceLayoutMetrics::defaultMinimumWindowSize;
    return layout;
}

// Panes in columns of two, the columns sharing the width evenly, each pane with `minimum` as
// its minimum window size.
inline WorkspaceLayout columnsOfTwo(const WorkspaceRect& frame, const std::vector<QUuid>& panes,
                                    const WorkspaceSize& minimum)
{
    std::vector<WorkspaceNode> columns;
    // With an odd count the last pane has no partner and becomes a whole column by itself: five
    // panes give columns (0, 1), (2, 3) and (4).
    for (std::size_t index = 0; index < panes.size(); index += 2) {
        columns.push_back(index + 1 < panes.size()
                              ? WorkspaceNode::split(QUuid::createUuid(), WorkspaceAxis::rows, 0.5,
                                                     WorkspaceNode::pane(panes[index]),
                                                     WorkspaceNode::pane(panes[index + 1]))
                              : WorkspaceNode::pane(panes[index]));
    }
    // Each column split off from the rest, so the columns share the width evenly.
    std::optional<WorkspaceNode> root;
    // Built from the last column backwards, because each split needs the rest already made. The
    // test comes before the decrement, so the unsigned index never wraps inside the body, and with
    // no panes the root stays empty.
    for (std::size_t index = columns.size(); index-- > 0;) {
        // The fraction is one over the columns from this one to the end. With three columns, the
        // second takes 1/2 of the rest and the first 1/3 of the whole, leaving 2/3 to halve, so
        // each gets 1/3.
        root = root ? WorkspaceNode::split(QUuid::createUuid(), WorkspaceAxis::columns,
                                           1.0 / double(columns.size() - index), columns[index], *root)
                    : columns[index];
    }
    WorkspaceLayout layout;
    layout.frame = frame;
    layout.root = root;
    for (const QUuid& pane : panes)
        layout.minimumWindowSizes[pane] = minimum;
    return layout;
}

// A session's services, everything on the one loop; no monitors or notifications.
inline WorkspaceSessionServices sessionServices(VirtualLoop& loop, std::shared_ptr<Clock> clock,
                                                std::shared_ptr<const platform::ScreenList> screens,
                                                std::shared_ptr<const platform::ApplicationIcons> icons)
{
    // Main and actor work share one executor, so they run interleaved on the loop rather than in
    // parallel. The pointer always reads as the origin.
    return WorkspaceSessionServices{
        .main = MainExecutor(loop.executor()),
        .actors = loop.executor(),
        .clock = std::move(clock),
        .screens = std::move(screens),
        .screenMapping = std::make_shared<platform::IdentityScreenMapping>(),
        .globalMouseMonitor = nullptr,
        .applicationIcons = std::move(icons),
        .defaultNotifications = nullptr,
        .workspaceNotifications = nullptr,
        .pointerLocation = [] { return WorkspacePoint{0, 0}; },
        .batchMove = nullptr,
        .runLoopMode = nullptr,
        .workspace = nullptr,
        .accessibility = nullptr,
        .makePicker = nullptr,
        .ownPanels = nullptr,
        .screenCapture = nullptr,
        .windowList = nullptr,
    };
}

} // namespace sorvan::bench
