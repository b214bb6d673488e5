#pragma once

#include "foundation/Error.h"
#include "platform/Value.h"

#include <QString>

#include <map>
#include <memory>
#include <optional>
#include <variant>
#include <vector>

namespace sorvan::platform {

// Keys of an error object's user info that name other errors.
namespace ErrorUserInfoKey {
// One error object.
inline const QString underlyingError = QStringLiteral("NSUnderlyingError");
// A list of error objects.
inline const QString multipleUnderlyingErrors = QStringLiteral("NSMultipleUnderlyingErrorsKey");
} // namespace ErrorUserInfoKey

// The error object the platform hands back from a failed call (scripting, events, screen
// capture): domain, code, the texts the system already localised, and a user info whose
// entries may be plain values, other errors, or lists of either. Like the platform's, the
// user info is not checked: an entry under an error key may hold anything, and the readers
// decide what counts. Any Error may stand in the user info, so Sorvan's own errors can be
// named as underlying ones.
class ErrorObject final : public Error {
public:
    using ErrorReference = std::shared_ptr<const Error>;
    using Element = std::variant<Value, ErrorReference>;
    // A plain value, one error, or a list that may mix errors and values.
    using Entry = std::variant<Value, ErrorReference, std::vector<Element>>;
    using UserInfo = std::map<QString, Entry>;

    ErrorObject(QString domain, long long code, QString description, std::optional<QString> failureReason = {},
                std::optional<QString> recoverySuggestion = {}, UserInfo userInfo = {});

    const QString& description() const { return description_; }
    const std::optional<QString>& failureReasonText() const { return failureReason_; }
    const std::optional<QString>& recoverySuggestionText() const { return recoverySuggestion_; }
    const UserInfo& userInfo() const { return userInfo_; }
    // Only while the error is being put together: an error that names itself or one of its
    // ancestors keeps that cycle (and itself) alive until its user info is replaced again.
    void setUserInfo(UserInfo userInfo) { userInfo_ = std::move(userInfo); }

    QString domain() const override { return domain_; }
    long long code() const override { return code_; }
    // The system's texts read the same in every language Sorvan shows.
    L10n::Message localizedDescription() const override;
    std::optional<L10n::Message> failureReason() const override;
    std::optional<L10n::Message> recoverySuggestion() const override;
    // The error under underlyingError, when that entry is an error, then the entries of the
    // list under multipleUnderlyingErrors, when it is wholly a list of errors, in its order.
    // Anything else under those keys is ignored; repeats are left to the reader.
    std::vector<ErrorReference> underlyingErrors() const override;

private:
    QString domain_;
    long long code_ = 0;
    QString description_;
    std::optional<QString> failureReason_;
    std::optional<QString> recoverySuggestion_;
    UserInfo userInfo_;
};

} // namespace sorvan::platform
