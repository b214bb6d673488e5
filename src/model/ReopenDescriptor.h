#pragma once

#include "foundation/Json.h"

#include <QByteArray>
#include <QString>

#include <cstdint>

namespace sorvan {

// The instruction to a reopen adapter: how a member's application (or window) is brought
// back when it is not running. Which combinations are accepted is the adapters' concern.
struct ReopenDescriptor {
    QString adapterID;
    std::int64_t schemaVersion = 0;
    QString applicationBundleIdentifier;
    QByteArray payloadJSON; // the bytes of the adapter's own JSON object; compared as bytes
    QString verificationStrategy;

    static ReopenDescriptor fromJson(const json::Decoder& decoder);
    json::Value toJson() const;

    friend bool operator==(const ReopenDescriptor&, const ReopenDescriptor&);
};

} // namespace sorvan
