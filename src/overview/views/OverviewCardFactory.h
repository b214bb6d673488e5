#pragma once

#include "overview/OverviewApplicationCard.h"
#include "overview/OverviewUnavailableApplicationCard.h"
#include "overview/OverviewWindowActionFailure.h"
#include "overview/OverviewWorkspaceCard.h"
#include "system/finder/FinderWindowSnapshot.h"

#include <QString>
#include <QWidget>

#include <optional>
#include <variant>

namespace sorvan {

// An application window's card as its list configures it from the store.
struct ApplicationCardParameters {
    OverviewApplicationCard card;
    bool showsLocation = false; // scope all: the card carries its location badges
    std::optional<QString> layoutFailure;
    std::optional<OverviewWindowActionFailure> failure;
};

// A file-manager window's card as the Finder list configures it from the stores.
struct FinderCardParameters {
    FinderWindowSnapshot window;
    bool showsLocation = false;
    bool isOpening = false;
    bool isClosing = false;
};

using OverviewCardContent =
    std::variant<OverviewWorkspaceCard, ApplicationCardParameters, OverviewUnavailableApplicationCard, FinderCardParameters>;

// Makes the drawer's cards. The lists keep a card while its identity stays in the list and
// hand it each new content, so a card's own state (hover, an open confirmation) survives a
// refresh. Main thread only.
class OverviewCardFactory {
public:
    virtual ~OverviewCardFactory() = default;

    virtual QWidget* makeCard(const OverviewCardContent& content, QWidget* parent) = 0;
    virtual void updateCard(QWidget& card, const OverviewCardContent& content) = 0;
};

} // namespace sorvan
