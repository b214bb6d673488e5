#pragma once

#include "overview/views/OverviewCardFactory.h"

namespace sorvan {

// Cards as plain labels naming what they show, for as long as the drawer has no card views of
// its own. Main thread only.
class PlainCardFactory final : public OverviewCardFactory {
public:
    QWidget* makeCard(const OverviewCardContent& content, QWidget* parent) override;
    void updateCard(QWidget& card, const OverviewCardContent& content) override;

    static QString caption(const OverviewCardContent& content);
};

} // namespace sorvan
