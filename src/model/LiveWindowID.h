#pragma once

#include <QUuid>

#include <cstddef>

namespace sorvan {

// The live window catalog's identifier of one live window, assigned when the catalog first
// records the window and kept while the window lives.
struct LiveWindowID {
    QUuid rawValue;

    friend bool operator==(const LiveWindowID&, const LiveWindowID&) = default;
};

std::size_t hashValue(const LiveWindowID& id);

} // namespace sorvan
