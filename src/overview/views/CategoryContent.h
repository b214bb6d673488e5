#pragma once

#include "model/OverviewCategory.h"

#include <QWidget>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

class QLabel;
class QStackedWidget;
class QAbstractButton;

namespace sorvan {

class CardGrid;
class CardList;
class OverviewCardFactory;
class OverviewCardOperations;
class OverviewStore;
class SourceIssueBanner;
class WindowEmptyState;
class WorkspaceEmptyState;

// The column right of the tabs: the source-issue banner, the screen-recording chip, the note
// that the current windows could not be read, then the tab's empty state or its card grid.
// It draws what the store holds when told to render; the console decides the tab.
class CategoryContent : public QWidget {
    Q_OBJECT

public:
    struct Actions {
        std::function<void()> openAccessibilitySettings;
        std::function<void()> toggleScreenCaptureWarning;
        std::function<void()> showAllWindows;
        std::function<void()> createWorkspace;
        // The file-manager window whose card the pointer is over; none when it left the card.
        std::function<void(std::optional<std::int64_t> sourceWindowID)> hoverFinderWindow;
    };

    CategoryContent(std::shared_ptr<OverviewStore> store, std::shared_ptr<OverviewCardFactory> cards,
                    std::shared_ptr<OverviewCardOperations> cardOperations, Actions actions, QWidget* parent = nullptr);

    void render(OverviewCategory category, bool showsScreenCaptureChip);

    SourceIssueBanner* issueBanner() const { return banner_; }
    QAbstractButton* screenCaptureChip() const { return chip_; }
    QWidget* unreadableNote() const { return note_; }
    QLabel* unreadableNoteDetail() const { return noteDetail_; }
    WindowEmptyState* emptyState() const { return emptyState_; }
    WorkspaceEmptyState* workspaceEmptyState() const { return workspaceEmptyState_; }
    CardGrid* grid(OverviewCategory category) const;
    // The part shown below the banners: the empty state or one of the lists.
    QWidget* mainPart() const;
    // Every list back at its top, as when the drawer first showed.
    void scrollToTop();

protected:
    void changeEvent(QEvent* event) override;

private:
    CardList* makeList(CardGrid& grid);
    void renderFinder();
    void renderApplications();
    void renderWorkspaces();
    void recolour();

    std::shared_ptr<OverviewStore> store_;
    std::shared_ptr<OverviewCardFactory> cards_;
    std::shared_ptr<OverviewCardOperations> cardOperations_;
    Actions actions_;
    SourceIssueBanner* banner_;
    QAbstractButton* chip_;
    QWidget* note_;
    QLabel* noteTitle_;
    QLabel* noteDetail_;
    QStackedWidget* main_;
    WindowEmptyState* emptyState_;
    CardGrid* finderGrid_;
    CardGrid* applicationGrid_;
    CardGrid* workspaceGrid_;
    WorkspaceEmptyState* workspaceEmptyState_;
    CardList* finderList_;
    CardList* applicationList_;
    CardList* workspaceList_;
};

} // namespace sorvan
