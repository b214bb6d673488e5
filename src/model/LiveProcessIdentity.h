#pragma once

#include <QDateTime>
#include <QString>

#include <cstddef>
#include <cstdint>
#include <optional>

namespace sorvan {

// One running instance of an application. The launch date tells a relaunched application
// apart from its predecessor with the same process identifier; it is absent when the system
// does not report it, and an identity read without it is a different key from one read with
// it.
struct LiveProcessIdentity {
    QString applicationBundleIdentifier;
    std::int32_t processIdentifier = 0;
    std::optional<QDateTime> launchDate;

    friend bool operator==(const LiveProcessIdentity&, const LiveProcessIdentity&);
};

std::size_t hashValue(const LiveProcessIdentity& identity);

// `LiveProcessIdentity(applicationBundleIdentifier: "…", processIdentifier: 42, launchDate: …)`.
QString argumentText(const LiveProcessIdentity& identity);

} // namespace sorvan
