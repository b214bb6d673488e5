/*
 * Checks which failure WorkspaceListingFailure keeps when a window listing meets several. Cases
 * are written as short names, failure turns a name into an exception, hold receives them in order,
 * and nameOf turns the kept one back into a name for comparison. An ordinary failure is final once
 * held, while a reopen request is held only until another failure comes.
 */
#include "system/windows/WorkspaceWindowEnumeration.h"
#include "system/windows/records/WorkspaceWindowReopenRequired.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace sorvan::test {
namespace {

// Failures by name: "reopen N" is a reopen request for window N, "error N" any other failure.
std::exception_ptr failure(const std::string& name)
{
    // Takes the digits after the space: for "reopen 3" the space is at index 6, so stoul reads
    // "3". A name without a number makes stoul throw.
    const std::uint32_t number = static_cast<std::uint32_t>(std::stoul(name.substr(name.find(' ') + 1)));
    if (name.rfind("reopen", 0) == 0) {
        return std::make_exception_ptr(WorkspaceWindowReopenRequired(WorkspaceControlError(), number));
    }
    return std::make_exception_ptr(WorkspaceControlError(QStringLiteral("读取"), {}, static_cast<std::int32_t>(number),
                                                         QString()));
}

// The inverse of failure. An exception_ptr cannot be inspected directly, so it is rethrown and
// sorted by type; a null one must be caught beforehand, because rethrowing it is undefined.
std::string nameOf(const std::exception_ptr& held)
{
    if (!held) {
        return "none";
    }
    try {
        std::rethrow_exception(held);
    } catch (const WorkspaceWindowReopenRequired& reopen) {
        return "reopen " + std::to_string(reopen.windowServerID);
    } catch (const WorkspaceControlError& error) {
        return "error " + std::to_string(error.windowID.value_or(0));
    }
}

struct HoldCase {
    const char* name;
    std::vector<std::string> failures;  // in the order met; "" is a confirmed disappearance
    std::string kept;
};

void PrintTo(const HoldCase& c, std::ostream* os)
{
    *os << c.name;
}

class ListingFailure : public ::testing::TestWithParam<HoldCase> {};

TEST_P(ListingFailure, KeepsTheFirstFailureUnlessItOnlyAsksForAReopen)
{
    WorkspaceListingFailure listing;
    for (const std::string& name : GetParam().failures) {
        // An empty name passes a null pointer, which must neither count as a failure nor clear one
        // already held.
        listing.hold(name.empty() ? std::exception_ptr() : failure(name));
    }
    EXPECT_EQ(nameOf(listing.held()), GetParam().kept);
}

// With "reopen 1", "error 2", "error 3", the first is held, the second replaces it, and the third
// is ignored because an ordinary failure is now held.
INSTANTIATE_TEST_SUITE_P(
    Cases, ListingFailure,
    ::testing::Values(HoldCase{"Nothing", {}, "none"},
                      HoldCase{"ADisappearanceIsNoFailure", {""}, "none"},
                      HoldCase{"TheFirstOrdinaryFailureStays", {"error 1", "error 2", "reopen 3"}, "error 1"},
                      HoldCase{"AReopenGivesWayToALaterFailure", {"reopen 1", "error 2", "error 3"}, "error 2"},
                      HoldCase{"AReopenGivesWayToALaterReopen", {"reopen 1", "reopen 2"}, "reopen 2"},
                      HoldCase{"AReopenStaysWhenNothingFollows", {"reopen 1", ""}, "reopen 1"}),
    [](const ::testing::TestParamInfo<HoldCase>& info) { return std::string(info.param.name); });

} // namespace
} // namespace sorvan::test
