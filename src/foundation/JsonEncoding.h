#pragma once

#include "foundation/JsonCodec.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QUuid>

namespace sorvan::json {

// The JSON forms of the values that Decoder reads back.

// The 36-character canonical text, upper-case, without braces.
Value uuid(const QUuid& id);
// "yyyy-MM-ddTHH:mm:ssZ" in UTC, a fraction of a second dropped; throws EncodeError for an
// invalid date or a year outside 1 to 9999 (see IsoDate.h).
Value date(const QDateTime& date);
// Standard base64 with padding.
Value data(const QByteArray& bytes);
// UTF-8 text; a lone surrogate, which no valid text holds, becomes "?".
Value string(const QString& text);
// {caseName: payload}, the coding of an enumeration with payloads.
Value oneKey(const QString& caseName, Value payload);

} // namespace sorvan::json
