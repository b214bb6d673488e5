#pragma once

#include <QString>

#include <any>
#include <map>
#include <memory>

namespace sorvan::sim {

class SimDesktop;

// The simulated desktop's implementations of the private window-server and accessibility
// functions, by their system names, each of the shape declared in
// platform/PrivateWindowServerFunctions.h. They answer from the desktop's model and its script.
std::map<QString, std::any> makePrivateWindowServerFunctions(const std::shared_ptr<SimDesktop>& desktop);

} // namespace sorvan::sim
