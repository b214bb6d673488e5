#pragma once

#include "platform/FourCharCode.h"

#include <QString>

namespace sorvan {

// The scripted properties of a file-manager window that Sorvan reads and writes.
enum class FinderWindowProperty { collapsed, resizable, bounds };

// The property's code in the file manager's scripting dictionary ("wshd", "prsz", "pbnd").
platform::FourCharCode propertyCode(FinderWindowProperty property);
// The untranslated name failures carry ("collapsed", "resizable", "bounds").
QString propertyName(FinderWindowProperty property);

} // namespace sorvan
