/*
 * Pins the saved text of four enums in both directions. rawCase() runs the writer and the reader
 * while the parameter list is being built and keeps only their results, which lets one fixture
 * without a template serve different enum types. The test body then just compares those results. A
 * new enum value is not covered until it gets its own entry in the list.
 */
#include "model/WorkspaceAxis.h"
#include "model/WorkspaceMigrationMemberPhase.h"
#include "model/WorkspaceMigrationStatus.h"
#include "model/WorkspacePlacement.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>

namespace sorvan {
namespace {

// The raw values are written into the catalog file: a changed byte makes saved Scenes
// unreadable. Each case is written out here once, by hand.
struct RawValueCase {
    std::string name;
    QString written;
    // True only if reading the expected text gave exactly this enum value; a reader that returns
    // nullopt compares unequal and leaves it false.
    bool readsBack = false;
    const char* expected = "";
};

void PrintTo(const RawValueCase& c, std::ostream* os)
{
    *os << c.name;
}

// The reader is passed in because its name differs for each enum, while rawValue() is chosen by
// overload. The type goes into the test name, as in Axis_columns, so equal texts of two enums
// would not clash.
template <class Enum>
RawValueCase rawCase(const char* type, Enum value, const char* expected,
                     std::optional<Enum> (*read)(const QString&))
{
    return {std::string(type) + "_" + expected, rawValue(value), read(QLatin1String(expected)) == value, expected};
}

class WorkspaceRawValue : public ::testing::TestWithParam<RawValueCase> {};

// Writing and reading are checked apart, so a failure shows which direction changed.
TEST_P(WorkspaceRawValue, IsWrittenAsSavedAndReadsBack)
{
    EXPECT_EQ(GetParam().written, QLatin1String(GetParam().expected));
    EXPECT_TRUE(GetParam().readsBack);
}

INSTANTIATE_TEST_SUITE_P(
    Model, WorkspaceRawValue,
    ::testing::Values(
        rawCase("Axis", WorkspaceAxis::columns, "columns", workspaceAxis),
        rawCase("Axis", WorkspaceAxis::rows, "rows", workspaceAxis),
        rawCase("Placement", WorkspacePlacement::left, "left", workspacePlacement),
        rawCase("Placement", WorkspacePlacement::right, "right", workspacePlacement),
        rawCase("Placement", WorkspacePlacement::top, "top", workspacePlacement),
        rawCase("Placement", WorkspacePlacement::bottom, "bottom", workspacePlacement),
        rawCase("Placement", WorkspacePlacement::center, "center", workspacePlacement),
        rawCase("MigrationStatus", WorkspaceMigrationStatus::active, "active", workspaceMigrationStatus),
        rawCase("MigrationStatus", WorkspaceMigrationStatus::cancelled, "cancelled", workspaceMigrationStatus),
        rawCase("MigrationStatus", WorkspaceMigrationStatus::completed, "completed", workspaceMigrationStatus),
        rawCase("MemberPhase", WorkspaceMigrationMemberPhase::notStarted, "notStarted", workspaceMigrationMemberPhase),
        rawCase("MemberPhase", WorkspaceMigrationMemberPhase::movedAwaitingLayout, "movedAwaitingLayout",
                workspaceMigrationMemberPhase),
        rawCase("MemberPhase", WorkspaceMigrationMemberPhase::verified, "verified", workspaceMigrationMemberPhase),
        rawCase("MemberPhase", WorkspaceMigrationMemberPhase::failed, "failed", workspaceMigrationMemberPhase),
        rawCase("MemberPhase", WorkspaceMigrationMemberPhase::disappeared, "disappeared",
                workspaceMigrationMemberPhase)),
    [](const auto& info) { return info.param.name; });

} // namespace
} // namespace sorvan
