/*
 * Builds the tooltip of a card's action button: helpText visits the stored case and the matching
 * HelpText overload returns the text.
 */
#include "overview/OverviewCardActionState.h"

#include "localisation/L10n.h"
#include "localisation/StringInterpolation.h"

namespace sorvan {

namespace {

struct HelpText {
    QString operator()(const OverviewCardActionState::Disabled& c) const
    {
        return L10n::text(L10n::message("不可用：", c.reason));
    }
    // The label is display text already.
    QString operator()(const OverviewCardActionState::InProgress& c) const { return c.label; }
    QString operator()(const OverviewCardActionState::Enabled&) const
    {
        return L10n::text(L10n::Message(QStringLiteral("可以执行")));
    }
};

} // namespace

QString OverviewCardActionState::helpText() const
{
    // std::visit needs an overload for every case, so HelpText must cover each one.
    return std::visit(HelpText{}, case_);
}

} // namespace sorvan
