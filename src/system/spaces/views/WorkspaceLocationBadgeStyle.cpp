/*
 * Maps a badge's colour index and the appearance to label colours, and picks the help text of the
 * status line. chipColor() goes through paletteColor() only when there is an index. Nothing is
 * stored between calls, so a new appearance needs only a new call.
 */
#include "system/spaces/views/WorkspaceLocationBadgeStyle.h"

#include <array>

namespace sorvan::WorkspaceLocationBadgeStyle {

using views::SystemColor;

views::SystemColor paletteColor(int colorIndex, views::Appearance appearance)
{
    static constexpr std::array<SystemColor, 6> dark{SystemColor::cyan,   SystemColor::mint, SystemColor::purple,
                                                     SystemColor::orange, SystemColor::pink, SystemColor::blue};
    static constexpr std::array<SystemColor, 6> light{SystemColor::blue,  SystemColor::teal, SystemColor::purple,
                                                      SystemColor::brown, SystemColor::pink, SystemColor::indigo};
    // The index may come from anywhere: a negative one must not index before the table.
    const auto entry = static_cast<std::size_t>(((colorIndex % 6) + 6) % 6);
    // Index -1 gives -1 % 6 = -1, plus 6 is 5: blue in dark, indigo in light. Index 7 gives entry
    // 1: mint or teal.
    return appearance == views::Appearance::dark ? dark[entry] : light[entry];
}

QColor chipColor(const std::optional<int>& colorIndex, views::Appearance appearance)
{
    if (!colorIndex) {
        return views::secondaryColor(appearance);
    }
    return views::systemColor(paletteColor(*colorIndex, appearance), appearance);
}

QColor chipBackground(views::Appearance appearance)
{
    QColor ground = views::primaryColor(appearance);
    ground.setAlphaF(0.04f);
    return ground;
}

QString statusHelp(const WorkspaceLocationPresentation& presentation)
{
    // The status is optional too, so with neither text the result is an empty string.
    return presentation.diagnostic.value_or(presentation.status.value_or(QString()));
}

} // namespace sorvan::WorkspaceLocationBadgeStyle
