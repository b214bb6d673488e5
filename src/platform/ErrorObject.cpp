/*
 * Turns the stored texts of a platform error into messages and collects the errors named in its
 * user info. The text getters go through the systemText helpers, so an absent optional text stays
 * absent. underlyingErrors() does its type checks while reading, because the user info is stored
 * unchecked.
 */
#include "platform/ErrorObject.h"

namespace sorvan::platform {

namespace {

// The message whose only argument is the text: no table has an entry for its key, so it
// shows the text unchanged in every language.
L10n::Message systemText(const QString& text)
{
    return L10n::Message(QStringLiteral("%1$@"), {text});
}

std::optional<L10n::Message> systemText(const std::optional<QString>& text)
{
    if (!text)
        return std::nullopt;
    return systemText(*text);
}

} // namespace

ErrorObject::ErrorObject(QString domain, long long code, QString description, std::optional<QString> failureReason,
                         std::optional<QString> recoverySuggestion, UserInfo userInfo)
    : domain_(std::move(domain))
    , code_(code)
    , description_(std::move(description))
    , failureReason_(std::move(failureReason))
    , recoverySuggestion_(std::move(recoverySuggestion))
    , userInfo_(std::move(userInfo))
{
}

L10n::Message ErrorObject::localizedDescription() const
{
    return systemText(description_);
}

std::optional<L10n::Message> ErrorObject::failureReason() const
{
    return systemText(failureReason_);
}

std::optional<L10n::Message> ErrorObject::recoverySuggestion() const
{
    return systemText(recoverySuggestion_);
}

std::vector<ErrorObject::ErrorReference> ErrorObject::underlyingErrors() const
{
    std::vector<ErrorReference> errors;
    const auto single = userInfo_.find(ErrorUserInfoKey::underlyingError);
    if (single != userInfo_.end()) {
        // get_if gives null when the entry holds another kind of value, and the second test drops
        // an empty reference, so callers receive only non-null errors.
        if (const auto* error = std::get_if<ErrorReference>(&single->second); error && *error)
            errors.push_back(*error);
    }
    const auto multiple = userInfo_.find(ErrorUserInfoKey::multipleUnderlyingErrors);
    if (multiple == userInfo_.end())
        return errors;
    const auto* list = std::get_if<std::vector<Element>>(&multiple->second);
    if (!list)
        return errors;
    // Gathered apart from errors so that a bad element found late adds nothing: a list of two
    // errors and then a plain value contributes none of them, and only the single error, if there
    // was one, is returned.
    std::vector<ErrorReference> listed;
    for (const Element& element : *list) {
        const auto* error = std::get_if<ErrorReference>(&element);
        if (!error || !*error)
            return errors;  // not a list of errors: ignored as a whole
        listed.push_back(*error);
    }
    errors.insert(errors.end(), listed.begin(), listed.end());
    return errors;
}

} // namespace sorvan::platform
