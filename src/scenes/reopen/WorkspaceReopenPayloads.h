#pragma once

#include "foundation/Json.h"

#include <QByteArray>
#include <QString>

#include <cstdint>

namespace sorvan {

// The payload of an "application-launch" descriptor: {"bundleIdentifier": text}.
struct WorkspaceApplicationLaunchPayload {
    QString bundleIdentifier;

    // Missing keys and wrong types throw json::DecodeError; unknown keys are ignored.
    static WorkspaceApplicationLaunchPayload decode(const QByteArray& payloadJSON);
    // Sorted keys, no white space: the form a saved Scene's descriptor carries.
    QByteArray encoded() const;

    friend bool operator==(const WorkspaceApplicationLaunchPayload&, const WorkspaceApplicationLaunchPayload&);
};

// The payload of a "finder-folder-window" descriptor. Accepted by validation only; nothing
// reopens a Finder folder window from it.
struct FinderWorkspaceReopenPayload {
    QString urlString;
    std::int64_t sourceWindowIDAtCapture = 0;

    static FinderWorkspaceReopenPayload decode(const QByteArray& payloadJSON);
    QByteArray encoded() const;

    friend bool operator==(const FinderWorkspaceReopenPayload&, const FinderWorkspaceReopenPayload&);
};

} // namespace sorvan
