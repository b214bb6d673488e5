#pragma once

#include "foundation/VirtualLoop.h"
#include "overview/OverviewStore.h"

#include <gtest/gtest.h>

#include <memory>

namespace sorvan::test {

// Do-nothing services on the loop, which is the main actor; tests replace what they watch.
OverviewStoreServices idleStoreServices(VirtualLoop& loop, const MainExecutor& mainActor);

// A fresh store per test over do-nothing services on a virtual loop, which is the main actor.
// Nothing here is called by the model this fixture serves; the services only have to exist.
class OverviewStoreFixture : public ::testing::Test {
protected:
    OverviewStoreFixture();

    VirtualLoop loop;
    MainExecutor mainActor{loop.executor()};
    std::shared_ptr<OverviewStore> store;
};

} // namespace sorvan::test
