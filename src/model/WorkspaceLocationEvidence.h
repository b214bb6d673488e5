#pragma once

#include "foundation/Json.h"

#include <QDateTime>
#include <QString>
#include <QUuid>

#include <cstdint>
#include <optional>

namespace sorvan {

// A display and Space as observed at one moment by one run of the program.
struct WorkspaceLocationEvidence {
    QUuid runtimeSessionID;             // the run that observed it
    QString displayUUID;                // compared as exact text
    std::uint64_t spaceID = 0;          // the Space's number then
    std::optional<QString> spaceUUID;   // the Space's identity when recorded
    std::optional<QString> displayName; // for presentation
    std::optional<QString> spaceLabel;  // for presentation
    QDateTime observedAt;

    // The same Space of the same run, whatever the display: equal run and Space number, and
    // equal Space UUIDs when both are known.
    bool isSameSpace(const WorkspaceLocationEvidence& other) const;
    // isSameSpace on the same display too (display UUIDs compared as exact text). Names,
    // labels and times are never compared.
    bool isSamePlace(const WorkspaceLocationEvidence& other) const;

    static WorkspaceLocationEvidence fromJson(const json::Decoder& decoder);
    json::Value toJson() const;

    friend bool operator==(const WorkspaceLocationEvidence&, const WorkspaceLocationEvidence&);
};

} // namespace sorvan
