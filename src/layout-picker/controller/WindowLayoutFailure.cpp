#include "layout-picker/controller/WindowLayoutFailure.h"

#include "foundation/ExceptionDescription.h"
#include "localisation/L10n.h"
#include "platform/ErrorObject.h"

namespace sorvan {

namespace {

// Where a caught exception is no Sorvan error, the nearest thing to the platform's bridging:
// an error object of its own domain carrying its text.
NSErrorSnapshot snapshotOfForeign(const std::exception_ptr& error)
{
    return NSErrorSnapshot(platform::ErrorObject(QStringLiteral("Sorvan.UnexpectedError"), 0,
                                                 describeException(error, ExceptionRendering::description)));
}

} // namespace

WindowLayoutFailure WindowLayoutFailure::fromError(const std::exception_ptr& error)
{
    if (!error)
        return Unexpected{snapshotOfForeign(error)};
    try {
        std::rethrow_exception(error);
    } catch (const FinderWindowControlFailure& failure) {
        return Finder{failure};
    } catch (const WorkspaceControlError& control) {
        return Control{control};
    } catch (const Error& other) {
        return Unexpected{NSErrorSnapshot(other)};
    } catch (...) {
    }
    return Unexpected{snapshotOfForeign(error)};
}

QString WindowLayoutFailure::message() const
{
    if (const auto* finder = std::get_if<Finder>(&case_))
        return finder->failure.shownMessage();
    if (const auto* control = std::get_if<Control>(&case_))
        return L10n::localizedDescription(control->error);
    return std::get<Unexpected>(case_).error.words();
}

QString WindowLayoutFailure::loggedMessage() const
{
    if (const auto* finder = std::get_if<Finder>(&case_))
        return finder->failure.localizedMessage();
    if (const auto* control = std::get_if<Control>(&case_)) {
        QString text = control->error.errorDescription();
        const std::optional<std::int32_t> code = control->error.rawAXError;
        // Compared as text, as the detail shows it: a code written inside a longer number counts.
        if (code && !control->error.detail.contains(QString::number(*code)))
            text += QStringLiteral("；AXError=") + QString::number(*code);
        return text;
    }
    return std::get<Unexpected>(case_).error.diagnosticText();
}

} // namespace sorvan
