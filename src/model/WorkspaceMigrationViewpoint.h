#pragma once

#include "foundation/Json.h"

#include <QDateTime>
#include <QString>
#include <QUuid>

#include <cstdint>
#include <optional>
#include <vector>

namespace sorvan {

// What the user is looking at, captured so that a migration can prove it did not change it.
struct WorkspaceMigrationViewpoint {
    // The Space one display shows.
    struct Display {
        QString displayUUID; // as in WorkspaceLocationEvidence
        std::uint64_t currentSpaceID = 0;
        std::optional<QString> currentSpaceUUID;

        static Display fromJson(const json::Decoder& decoder);
        json::Value toJson() const;

        friend bool operator==(const Display&, const Display&);
    };

    QUuid runtimeSessionID; // the run in which it was captured
    std::vector<Display> displays;
    QString frontmostApplicationBundleIdentifier;
    QDateTime observedAt;

    // The user sees the same thing: same run and frontmost application, and the same Space on
    // every display, in any display order. When it was observed does not matter.
    bool isEquivalent(const WorkspaceMigrationViewpoint& other) const;

    static WorkspaceMigrationViewpoint fromJson(const json::Decoder& decoder);
    json::Value toJson() const;

    friend bool operator==(const WorkspaceMigrationViewpoint&, const WorkspaceMigrationViewpoint&);
};

} // namespace sorvan
