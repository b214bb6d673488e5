/*
 * Turns a caught exception into text for the status line, for the log, or for a record of domain,
 * code and user information. The functions report, logged and systemError rethrow the pointer to
 * learn its type, and the handler that matches first chooses the wording. What is no Error falls
 * back to a plainer form. User information is gathered as a map before it is rendered, so that
 * systemError can add an entry to what the log line uses.
 */
#include "session/views/WorkspaceSessionErrorText.h"

#include "foundation/Error.h"
#include "foundation/ExceptionDescription.h"
#include "localisation/ArgumentText.h"
#include "localisation/L10n.h"
#include "localisation/SeparatedList.h"
#include "localisation/StringInterpolation.h"
#include "system/windows/records/WorkspaceControlError.h"

#include <QStringList>

#include <map>
#include <vector>

namespace sorvan::WorkspaceSessionErrorText {

namespace {

// "domain code: description", without the user information, for the log: the errors an error
// names are written one level deep, so that an error that names itself cannot loop.
QString headline(const Error& error)
{
    return error.domain() + u' ' + QString::number(error.code()) + QStringLiteral(": ")
        + L10n::localizedDescription(error);
}

// What a person reads of an error: its description, its failure reason and the descriptions of
// the errors it names (one level deep), joined as the language in effect joins clauses. The
// domains and codes are in the log line.
QString words(const Error& error)
{
    QStringList clauses{L10n::localizedDescription(error)};
    if (const std::optional<L10n::Message> reason = error.failureReason())
        clauses.append(L10n::text(*reason));
    for (const std::shared_ptr<const Error>& each : error.underlyingErrors())
        clauses.append(L10n::localizedDescription(*each));
    // A null QString equals an empty one in Qt, so this drops both kinds and no blank clause gets
    // joined in.
    clauses.removeAll(QString());
    return L10n::clauses(clauses);
}

// Only keys with something to say are entered: without a failure reason or underlying errors the
// map stays empty. One underlying error goes under the singular key, two or more become a list
// under the plural key, never both.
std::map<QString, QString> userInfoEntries(const Error& error)
{
    std::map<QString, QString> entries;
    if (const std::optional<L10n::Message> reason = error.failureReason())
        entries[QStringLiteral("NSLocalizedFailureReason")] = L10n::quotedText(L10n::text(*reason));
    const std::vector<std::shared_ptr<const Error>> underlying = error.underlyingErrors();
    if (underlying.size() == 1) {
        entries[QStringLiteral("NSUnderlyingError")] = headline(*underlying.front());
    } else if (underlying.size() > 1) {
        std::vector<QString> texts;
        for (const std::shared_ptr<const Error>& each : underlying)
            texts.push_back(headline(*each));
        entries[QStringLiteral("NSMultipleUnderlyingErrorsKey")] = L10n::listText(texts);
    }
    return entries;
}

QString userInfoText(const Error& error)
{
    return L10n::mapText(userInfoEntries(error));
}

} // namespace

QString description(const std::exception_ptr& error)
{
    return describeException(error, ExceptionRendering::description,
                             [](const Error& failure) { return L10n::localizedDescription(failure); });
}

QString report(const std::exception_ptr& error)
{
    // Rethrowing a null exception_ptr is undefined behaviour, so null must leave before the try.
    if (!error)
        return description(error);
    try {
        std::rethrow_exception(error);
    } catch (const WorkspaceControlError& control) {
        // Handlers are tried in order, so a control error stops here and gets its description
        // alone, without the reason and named errors that words() adds.
        return L10n::localizedDescription(control);
    } catch (const Error& other) {
        return words(other);
    } catch (...) {
        return description(error);
    }
}

QString logged(const std::exception_ptr& error)
{
    if (!error)
        return report(error);
    try {
        std::rethrow_exception(error);
    } catch (const WorkspaceControlError& control) {
        return control.errorDescription();
    } catch (const Error& other) {
        // An error of domain D with code 5 and description "lost" reads "D 5: lost; " and then its
        // user information.
        return headline(other) + QStringLiteral("; ") + userInfoText(other);
    } catch (...) {
    }
    // Reached through the empty handler above, thus only for an exception that is neither kind of
    // error.
    return report(error);
}

QString notBroughtToFront(const QString& applicationTitle)
{
    return L10n::text(L10n::message(applicationTitle, " 的窗口没有来到最前面；请确认它仍然打开，再点按 Scene。"));
}

SystemError systemError(const std::exception_ptr& error)
{
    if (!error)
        return {QStringLiteral("none"), 0, L10n::mapText(std::map<QString, QString>())};
    try {
        std::rethrow_exception(error);
    } catch (const Error& failure) {
        std::map<QString, QString> entries = userInfoEntries(failure);
        // Added here and not in userInfoEntries, because the log line already carries the
        // description in its headline.
        entries[QStringLiteral("NSLocalizedDescription")] = L10n::quotedText(L10n::localizedDescription(failure));
        return {failure.domain(), failure.code(), L10n::mapText(entries)};
    } catch (const std::exception& other) {
        // Only the type name is kept; the what() text does not enter the record.
        return {exceptionTypeName(other), 1, L10n::mapText(std::map<QString, QString>())};
    } catch (...) {
        return {QStringLiteral("unknown"), 1, L10n::mapText(std::map<QString, QString>())};
    }
}

} // namespace sorvan::WorkspaceSessionErrorText
