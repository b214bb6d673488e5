#include "localisation/StringInterpolation.h"

namespace sorvan::L10n {

StringInterpolation& StringInterpolation::appendArgument(QString text)
{
    // The argument goes in first, so the placeholder carries the new count.
    arguments_.append(std::move(text));
    key_ += QStringLiteral("%") + QString::number(arguments_.size()) + QStringLiteral("$@");
    return *this;
}

} // namespace sorvan::L10n
