#pragma once

#include "foundation/MainExecutor.h"
#include "foundation/VirtualLoop.h"
#include "platform/sim/testing/SimDesktopHarness.h"
#include "system/spaces/WorkspaceSpaceAccess.h"

#include <gtest/gtest.h>

namespace sorvan::test {

// A Space access over a fresh simulated two-display desktop. The function table is resolved
// on the first access(), so a test removes libraries or functions from the loader before.
class SpaceAccessTest : public sim::SimDesktopTest {
protected:
    void SetUp() override;

    const WorkspaceSpaceAccess& access();
    WorkspaceSpaceReadBatch batch() const { return batch_; }
    // The test thread's main actor, for the reads reserved to it.
    const MainExecutor& mainActor() const { return mainActor_; }

    // The one diagnostic of a read, with the fields every test checks.
    template <typename T>
    static const WorkspaceSpaceDiagnostic& onlyDiagnostic(const WorkspaceSpaceRead<T>& read)
    {
        EXPECT_EQ(read.diagnostics.size(), 1u);
        static const WorkspaceSpaceDiagnostic none;
        return read.diagnostics.empty() ? none : read.diagnostics.front();
    }

    static QStringList details(const std::vector<WorkspaceSpaceDiagnostic>& diagnostics);

private:
    VirtualLoop loop_;
    MainExecutor mainActor_{loop_.executor()};
    std::optional<WorkspaceSpaceAccess> access_;
    WorkspaceSpaceReadBatch batch_;
};

} // namespace sorvan::test
