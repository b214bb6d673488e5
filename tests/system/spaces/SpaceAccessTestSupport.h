#pragma once

#include "foundation/MainExecutor.h"
#include "foundation/VirtualLoop.h"
#include "platform/sim/testing/SimDesktopHarness.h"
#include "system/spaces/WorkspaceSpaceAccess.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <ostream>
#include <vector>

namespace sorvan::test {

// A diagnostic as a test states it: every field but the version and batch the whole run
// shares. Unstated fields are empty.
struct DiagnosticFields {
    QString operation{};
    QString domain{};
    std::optional<std::int64_t> code{};
    QString detail{};
    std::optional<std::int32_t> processIdentifier{};
    std::optional<std::uint32_t> windowID{};
    std::vector<WorkspaceSpaceID> spaceIDs{};

    static DiagnosticFields of(const WorkspaceSpaceDiagnostic& diagnostic);
    friend bool operator==(const DiagnosticFields&, const DiagnosticFields&) = default;
};

void PrintTo(const DiagnosticFields& fields, std::ostream* os);

// An answer of the window server that a read refuses, and its diagnostic's domain and detail.
struct InvalidAnswerCase {
    const char* name;
    sim::SimRawAnswer answer;
    QString domain;
    QString detail;
};

// A Space access over a fresh simulated two-display desktop. The function table is resolved
// on the first access(), so a test removes libraries or functions from the loader before.
class SpaceAccessTest : public sim::SimDesktopTest {
protected:
    void SetUp() override;

    const WorkspaceSpaceAccess& access();
    // A Space access over another desktop, resolved now, as the composition root makes it.
    static WorkspaceSpaceAccess accessOver(sim::SimDesktopHarness& harness);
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

    // The one diagnostic of a read, as a test states it.
    template <typename T>
    static DiagnosticFields onlyDiagnosticFields(const WorkspaceSpaceRead<T>& read)
    {
        return DiagnosticFields::of(onlyDiagnostic(read));
    }

    static QStringList details(const std::vector<WorkspaceSpaceDiagnostic>& diagnostics);

private:
    VirtualLoop loop_;
    MainExecutor mainActor_{loop_.executor()};
    std::optional<WorkspaceSpaceAccess> access_;
    WorkspaceSpaceReadBatch batch_;
};

// The same over one window of a running application.
class SpaceAccessWindowTest : public SpaceAccessTest {
protected:
    void SetUp() override;

    sim::SimProcess app;
    sim::SimWindow window;
};

} // namespace sorvan::test
