#pragma once

#include "platform/FourCharCode.h"

#include <QString>

namespace sorvan::platform {

// The file manager as other applications script it: where it lives, and the codes of its
// scripting dictionary that Sorvan uses.
namespace FinderScripting {

inline const QString bundleIdentifier = QStringLiteral("com.apple.finder");
inline const QString bundlePath = QStringLiteral("/System/Library/CoreServices/Finder.app");

namespace Class {
inline constexpr FourCharCode browserWindow = "brow";
inline constexpr FourCharCode alias = "alia";
inline constexpr FourCharCode folder = "cfol";
} // namespace Class

namespace Property {
inline constexpr FourCharCode id = "ID  ";
inline constexpr FourCharCode name = "pnam";
inline constexpr FourCharCode target = "fvtg";
inline constexpr FourCharCode url = "pURL";
inline constexpr FourCharCode labelIndex = "labi";
inline constexpr FourCharCode collapsed = "wshd";
inline constexpr FourCharCode resizable = "prsz";
inline constexpr FourCharCode bounds = "pbnd";
} // namespace Property

} // namespace FinderScripting

} // namespace sorvan::platform
