/*
 * Gives tests typed access to the simulated system's private functions: resolve opens a library
 * through the harness's loader, looks the name up and casts the stored implementation, while the
 * wrappers below it supply the library path.
 */
#pragma once

#include "platform/PrivateWindowServerFunctions.h"
#include "platform/sim/testing/SimDesktopHarness.h"

#include <gtest/gtest.h>

namespace sorvan::sim::test {

// Resolves one private function through the harness's loader, failing the test when it cannot.
template <typename Function>
Function resolve(SimDesktopHarness& sim, const QString& library, const QString& name)
{
    auto& loader = *sim.system().loader;
    const auto handle = loader.open(library, platform::LoaderMode::lazy | platform::LoaderMode::local);
    EXPECT_NE(handle, nullptr);
    const auto symbol = loader.lookUp(handle, name);
    EXPECT_TRUE(symbol) << name.toStdString();
    if (!symbol) {
        // The expectation above records a failure but does not stop the test, so the caller
        // carries on with a value-initialised Function.
        return {};
    }
    // The cast matches the stored type exactly; a Function with another signature throws
    // std::bad_any_cast.
    return std::any_cast<Function>(symbol->implementation);
}

template <typename Function>
Function skyLight(SimDesktopHarness& sim, const QString& name)
{
    return resolve<Function>(sim, platform::PrivateWindowServerFunctions::skyLightPath, name);
}

template <typename Function>
Function applicationServices(SimDesktopHarness& sim, const QString& name)
{
    return resolve<Function>(sim, platform::PrivateWindowServerFunctions::applicationServicesPath, name);
}

} // namespace sorvan::sim::test
