#pragma once

#include "foundation/Message.h"

#include <QString>

namespace sorvan {

// What an accessibility call on an attribute does, in a person's words ("move the window",
// never "set AXPosition"); the attribute's own name goes to the log in the error's detail.
L10n::Message attributeChangeWords(const QString& attribute);
L10n::Message attributeReadWords(const QString& attribute);
L10n::Message attributeSettableCheckWords(const QString& attribute);

} // namespace sorvan
