/*
 * Keeps a fixed-size box in step with one window that may come and go. Every observed change leads
 * to render(), which looks the window up again by its source number, then either hides the content
 * or hands it the current preview state and location icon. No window data is kept between renders,
 * so a window that returns to the list shows again by itself.
 */
#include "overview/views/FinderDetachedPreviewView.h"

#include "overview/OverviewPreviewScheduling.h"
#include "overview/OverviewStore.h"
#include "overview/views/FinderPreviewContent.h"
#include "system/finder/FinderAccountHome.h"
#include "system/finder/views/FinderLocationIconProvider.h"

#include <QVBoxLayout>

#include <algorithm>

namespace sorvan {

FinderDetachedPreviewView::FinderDetachedPreviewView(std::shared_ptr<OverviewStore> store, std::int64_t sourceWindowID,
                                                     views::FinderLocationIconProvider& provider,
                                                     Observable<OverviewPreviewStates>* previewStates, QWidget* parent)
    : QWidget(parent)
    , store_(std::move(store))
    , sourceWindowID_(sourceWindowID)
    , provider_(provider)
    , content_(new FinderPreviewContent(provider_, this))
{
    setFixedSize(width, height);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(inset, inset, inset, inset);
    layout->addWidget(content_);
    // Generic, since the observed values differ in type; the value itself is ignored because
    // render() reads everything afresh.
    const auto rerender = [this](const auto&) { render(); };
    // What finderWindows() reads, and the preview states.
    observations_.push_back(store_->allFinderWindows.observe(rerender));
    observations_.push_back(store_->windowScope.observe(rerender));
    observations_.push_back(store_->onScreenIdentities.observe(rerender));
    observations_.push_back(store_->currentFinderIdentities.observe(rerender));
    if (previewStates)
        observations_.push_back(previewStates->observe(rerender));
    render();
}

FinderDetachedPreviewView::~FinderDetachedPreviewView()
{
    // The callbacks hold a bare `this`, so their tokens go first, while the store and the content
    // that render() uses still exist.
    observations_.clear();
}

FinderPreviewContent* FinderDetachedPreviewView::content() const
{
    return content_;
}

bool FinderDetachedPreviewView::showsWindow() const
{
    // Asks for the content's own hidden flag rather than its visibility, so the answer holds even
    // while the box itself is not on screen.
    return !content_->isHidden();
}

void FinderDetachedPreviewView::render()
{
    const std::vector<FinderWindowSnapshot> windows = store_->finderWindows();
    const auto window = std::ranges::find_if(
        windows, [&](const FinderWindowSnapshot& candidate) { return candidate.sourceWindowID == sourceWindowID_; });
    // Only the content is hidden; the box keeps its size and its observations, so a later change
    // can bring the preview back.
    if (window == windows.end()) {
        content_->hide();
        return;
    }
    // Stays empty without a scheduler; the content then gets Idle, and still the icon.
    std::optional<OverviewWindowPreviewState> state;
    if (const auto& scheduler = store_->previewScheduler())
        state = scheduler->previewState(OverviewPreviewCardID::finder(sourceWindowID_));
    content_->setContent(state.value_or(OverviewWindowPreviewState::Idle{}),
                         provider_.icon(window->location, window->virtualLocation, finderAccountHome()));
    content_->show();
}

} // namespace sorvan
