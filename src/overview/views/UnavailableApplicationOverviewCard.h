#pragma once

#include "overview/OverviewUnavailableApplicationCard.h"
#include "overview/views/WindowOverviewCard.h"

namespace sorvan {

// The card of an application whose windows could not be read: its icon without a place,
// "窗口信息暂不可用", a status saying what would help, and every control disabled with the
// failure as the reason.
struct UnavailableApplicationOverviewCard {
    // What the window card shows, in the language in effect now.
    static WindowOverviewCard::Content content(const OverviewUnavailableApplicationCard& card);
};

} // namespace sorvan
