#pragma once

#include "overview/OverviewUnavailableApplicationCard.h"
#include "overview/OverviewWorkspaceCard.h"
#include "overview/views/ApplicationOverviewCard.h"
#include "overview/views/FinderOverviewCard.h"
#include "views/Appearance.h"

#include <QWidget>

#include <variant>

namespace sorvan {

// One card as its list configures it from the stores.
using OverviewCardContent =
    std::variant<OverviewWorkspaceCard, ApplicationOverviewCard, OverviewUnavailableApplicationCard, FinderOverviewCard>;

// Makes the drawer's cards. The lists keep a card while its identity stays in the list and
// hand it each new content, so a card's own state (hover, an open confirmation) survives a
// refresh. Main thread only.
class OverviewCardFactory {
public:
    virtual ~OverviewCardFactory() = default;

    virtual QWidget* makeCard(const OverviewCardContent& content, QWidget* parent) = 0;
    // The content is always of the kind the card was made for: the lists key cards by kind.
    virtual void updateCard(QWidget& card, const OverviewCardContent& content) = 0;
    // The contrast cards are drawn with from now on; the lists update every card after.
    virtual void setContrast(views::Contrast contrast) = 0;
};

} // namespace sorvan
