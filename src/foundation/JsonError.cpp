/*
 * Builds the diagnostic text once, when the error is made, so that what() and failureReason()
 * serve the same stored string; the two subclasses add only their code and description.
 */
#include "foundation/JsonError.h"

namespace sorvan::json {

// what_ reads path_ and reason_ after the moves, so it must stay declared after them: reason "no
// number" at path "a[1]" gives "no number (at a[1])".
JsonError::JsonError(QString path, QString reason, std::optional<TextPosition> position)
    : path_(std::move(path))
    , reason_(std::move(reason))
    , position_(position)
    , what_((path_.isEmpty() ? reason_ : reason_ + QStringLiteral(" (at ") + path_ + QStringLiteral(")"))
                 .toStdString())
{
}

QString JsonError::domain() const
{
    return QStringLiteral("NSCocoaErrorDomain");
}

std::optional<L10n::Message> JsonError::failureReason() const
{
    return L10n::Message(QString::fromStdString(what_));
}

const char* JsonError::what() const noexcept
{
    return what_.c_str();
}

long long DecodeError::code() const
{
    return 4864;
}

L10n::Message DecodeError::localizedDescription() const
{
    return {QStringLiteral("未能读取数据，因为它的格式不正确。")};
}

long long EncodeError::code() const
{
    return 4866;
}

L10n::Message EncodeError::localizedDescription() const
{
    return {QStringLiteral("未能写入数据，因为它的格式不正确。")};
}

} // namespace sorvan::json
