#pragma once

#include "foundation/Unicode.h"

#include <QString>

namespace sorvan {

// The folder a file-manager window shows: its URL as text and the text shown for it.
struct FinderWindowLocation {
    QString rawURLString;
    QString displayText;

    friend bool operator==(const FinderWindowLocation& a, const FinderWindowLocation& b)
    {
        return canonicallyEqual(a.rawURLString, b.rawURLString) && canonicallyEqual(a.displayText, b.displayText);
    }
};

} // namespace sorvan
