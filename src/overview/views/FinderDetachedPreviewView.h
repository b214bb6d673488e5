#pragma once

// moc cannot read the runtime's headers (concepts, coroutines); it needs none of them.
#ifndef Q_MOC_RUN
#include "foundation/Observable.h"
#include "overview/OverviewPreviewScheduler.h"
#endif

#include <QWidget>

#include <cstdint>
#include <memory>
#include <vector>

namespace sorvan {

class FinderPreviewContent;
class OverviewStore;

namespace views {
class FinderLocationIconProvider;
}

// The 344 × 300 preview box the drawer shows beside itself for one file-manager window: the
// window's preview state and location icon, inset 14; empty while the window is not among
// the file-manager windows of the current scope. It follows the store and, when given, the
// scheduler's preview states. Main thread only.
class FinderDetachedPreviewView final : public QWidget {
    Q_OBJECT

public:
    static constexpr int width = 344;
    static constexpr int height = 300;
    static constexpr int inset = 14;

    // `previewStates` may be none; the view then redraws only on the store's changes.
    FinderDetachedPreviewView(std::shared_ptr<OverviewStore> store, std::int64_t sourceWindowID,
                              views::FinderLocationIconProvider& provider,
                              Observable<OverviewPreviewStates>* previewStates = nullptr, QWidget* parent = nullptr);
    ~FinderDetachedPreviewView() override;

    FinderPreviewContent* content() const;
    // Whether the window is listed, so that its preview shows.
    bool showsWindow() const;

    void render();

private:
    std::shared_ptr<OverviewStore> store_;
    std::int64_t sourceWindowID_;
    views::FinderLocationIconProvider& provider_;
    FinderPreviewContent* content_;
    std::vector<ObservationToken> observations_;
};

} // namespace sorvan
