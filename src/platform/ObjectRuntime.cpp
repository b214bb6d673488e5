/*
 * Builds the runtime's exception and the text that what() returns.
 */
#include "platform/ObjectRuntime.h"

namespace sorvan::platform {

// what_ is declared last, so it reads members already filled; name "A" without a reason gives "A:
// ".
ObjectRuntimeException::ObjectRuntimeException(QString name, std::optional<QString> reason,
                                               std::optional<Value> userInfo)
    : name_(std::move(name))
    , reason_(std::move(reason))
    , userInfo_(std::move(userInfo))
    , what_((name_ + QStringLiteral(": ") + reason_.value_or(QString())).toStdString())
{
}

} // namespace sorvan::platform
