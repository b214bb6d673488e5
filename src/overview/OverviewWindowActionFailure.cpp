/*
 * Words a failed window action for the card, the banner and the log, each method choosing its text
 * by whether the case is Control or Unexpected.
 */
#include "overview/OverviewWindowActionFailure.h"

#include "localisation/L10n.h"

namespace sorvan {

QString OverviewWindowActionFailure::detailText() const
{
    if (const auto* control = std::get_if<Control>(&case_))
        return L10n::localizedDescription(control->error);
    return std::get<Unexpected>(case_).error.words();
}

QString OverviewWindowActionFailure::reasonText() const
{
    // An empty shownDetail falls back to the plain detail, so the reason is not lost.
    if (const auto* control = std::get_if<Control>(&case_))
        return control->error.shownDetail.isEmpty() ? control->error.detail : control->error.shownDetail;
    return std::get<Unexpected>(case_).error.words();
}

QString OverviewWindowActionFailure::logText() const
{
    if (const auto* control = std::get_if<Control>(&case_))
        return control->error.errorDescription();
    return std::get<Unexpected>(case_).error.diagnosticText();
}

} // namespace sorvan
