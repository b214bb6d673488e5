#pragma once

#include "foundation/MainExecutor.h"
#include "overview/views/OverviewCardFactory.h"
#include "overview/views/OverviewCardServices.h"

#include <memory>

namespace sorvan {

class OverviewCardOperations;

// Makes the drawer's real cards: a Scene card for a Scene, a window card for everything
// else, and binds their actions to the card operations. Each action that runs an operation
// starts a main-actor task with a copy of the card as drawn and leaves it alone: nobody
// awaits or cancels it, and it outlives the drawer and the card. Main thread only.
class OverviewCardViewFactory final : public OverviewCardFactory {
public:
    OverviewCardViewFactory(MainExecutor mainActor, OverviewCardServices services,
                            std::shared_ptr<OverviewCardOperations> operations);

    QWidget* makeCard(const OverviewCardContent& content, QWidget* parent) override;
    void updateCard(QWidget& card, const OverviewCardContent& content) override;
    void setContrast(views::Contrast contrast) override { contrast_ = contrast; }

private:
    MainExecutor mainActor_;
    OverviewCardServices services_;
    std::shared_ptr<OverviewCardOperations> operations_;
    views::Contrast contrast_ = views::Contrast::standard;
};

} // namespace sorvan
