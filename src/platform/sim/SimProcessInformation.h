/*
 * Implements the process information interface over a simulated desktop, which it co-owns and asks
 * anew at each call for the version.
 */
#pragma once

#include "platform/ProcessInformation.h"

#include <memory>

namespace sorvan::sim {

class SimDesktop;

class SimProcessInformation final : public platform::ProcessInformation {
public:
    explicit SimProcessInformation(std::shared_ptr<SimDesktop> desktop) : desktop_(std::move(desktop)) {}

    QString operatingSystemVersionString() const override;

private:
    std::shared_ptr<SimDesktop> desktop_;
};

} // namespace sorvan::sim
