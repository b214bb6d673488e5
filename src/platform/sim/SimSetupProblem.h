#pragma once

#include <QString>

#include <cstddef>
#include <vector>

namespace sorvan::sim {

struct SimDesktopSetup;

// One way a desktop contradicts itself, found in one of its windows.
struct SimSetupProblem {
    std::size_t window = 0;  // the window's position in the desktop's list
    QString field;           // the window's field at fault
    QString description;

    friend bool operator==(const SimSetupProblem&, const SimSetupProblem&) = default;
};

// What a desktop gets wrong about itself, in window order: a window whose process already has
// a window under the same accessibility element identifier (the process could not tell them
// apart), and a window on a full-screen Space whose full-screen attribute says it is not in
// full screen.
std::vector<SimSetupProblem> setupProblems(const SimDesktopSetup& setup);

} // namespace sorvan::sim
