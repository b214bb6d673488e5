#pragma once

#include <QString>

#include <array>

namespace sorvan {

// Which application and file-manager windows the drawer lists.
enum class OverviewWindowScope {
    current, // the windows the window server reports on screen now
    all,     // every verified window
};

// Every scope, in the order of the switch.
inline constexpr std::array<OverviewWindowScope, 2> allOverviewWindowScopes{OverviewWindowScope::current,
                                                                            OverviewWindowScope::all};

// The scope's label, in the language in effect now.
QString title(OverviewWindowScope scope);

} // namespace sorvan
