/*
 * Checks the plain values that describe file-manager windows, with no simulated desktop behind
 * them. Raw numbers and names must convert to their enumerations and back, enumeration failures
 * must produce exact messages, and snapshots and states must compare by content. The comparisons
 * matter because "not read", "read as absent" and "failed to read" have to stay distinct.
 */
#include "localisation/L10n.h"
#include "system/finder/FinderEnumerationFailure.h"
#include "system/finder/FinderTagColor.h"
#include "system/finder/FinderVirtualLocation.h"
#include "system/finder/FinderWindowSnapshot.h"
#include "system/finder/WindowCountState.h"

#include <gtest/gtest.h>

#include <ostream>

namespace sorvan {
namespace {

// Made field by field: the cases are built before the test program puts its language in
// effect, so nothing here may look a text up.
NSErrorSnapshot appleEventError()
{
    NSErrorSnapshot error;
    error.domain = QStringLiteral("NSOSStatusErrorDomain");
    error.code = -1728;
    error.description = QStringLiteral("找不到对象");
    return error;
}

// A baseline whose readings mostly succeeded, with no mapping evaluated and no reading for
// `maximized`. Tests copy it and change one field, so an inequality can be put down to that field.
FinderWindowSnapshot snapshot(std::int64_t id)
{
    return FinderWindowSnapshot{
        .sourceWindowID = id,
        .name = FinderMetadataState<QString>::available(QStringLiteral("文稿")),
        .location = FinderMetadataState<FinderWindowLocation>::available(
            {QStringLiteral("file:///Users/a/Documents/"), QStringLiteral("文稿")}),
        .tagColor = FinderMetadataState<std::optional<FinderTagColor>>::available(std::nullopt),
        .cgWindowMapping = {},
        .virtualLocation = std::nullopt,
        .minimized = FinderMetadataState<bool>::available(false),
        .maximized = std::nullopt,
        .resizable = FinderMetadataState<bool>::available(true),
    };
}

TEST(FinderRawValues, TagColoursAreTheLabelIndexesOneToSeven)
{
    EXPECT_EQ(finderTagColor(1), FinderTagColor::orange);
    EXPECT_EQ(finderTagColor(7), FinderTagColor::gray);
    // Index 0 lies just below the range and 8 just above it; neither they nor a negative index may
    // be clamped to a colour.
    for (const std::int64_t none : {0, 8, -1})
        EXPECT_EQ(finderTagColor(none), std::nullopt) << none;
    // Going from index to colour and back must give the same index, which also shows that no two
    // indexes share a colour.
    for (std::int64_t index = 1; index <= 7; ++index)
        EXPECT_EQ(rawValue(*finderTagColor(index)), index);
}

TEST(FinderRawValues, NamesAreExactAndCaseSensitive)
{
    // Walking the full list of locations means a value added there is tested without touching this
    // loop.
    for (const FinderVirtualLocation location : allFinderVirtualLocations)
        EXPECT_EQ(finderVirtualLocation(rawValue(location)), location);
    EXPECT_EQ(rawValue(FinderVirtualLocation::airDrop), QStringLiteral("airDrop"));
    EXPECT_EQ(finderVirtualLocation(QStringLiteral("AirDrop")), std::nullopt);
    // An empty name gives no location instead of falling back to a default one.
    EXPECT_EQ(finderVirtualLocation(QString()), std::nullopt);

    for (const FinderEnumerationStage stage : allFinderEnumerationStages)
        EXPECT_EQ(finderEnumerationStage(rawValue(stage)), stage);
    EXPECT_EQ(rawValue(FinderEnumerationStage::readTargetLabelIndex), QStringLiteral("readTargetLabelIndex"));
    // The raw names begin in lower case, so a capital first letter is enough to make the lookup
    // fail.
    EXPECT_EQ(finderEnumerationStage(QStringLiteral("ReadWindowID")), std::nullopt);
}

struct MessageCase {
    const char* name;
    FinderEnumerationFailure failure;
    QString expected;
};

void PrintTo(const MessageCase& c, std::ostream* os)
{
    *os << c.name;
}

// Takes its cases from the table below, each pairing a failure with the complete message it must
// produce.
class FinderFailureMessage : public ::testing::TestWithParam<MessageCase> {};

TEST_P(FinderFailureMessage, NamesTheStageTheWindowAndTheCause)
{
    EXPECT_EQ(GetParam().failure.localizedMessage(), GetParam().expected);
    // The general lookup must give the same text as the failure's own method, so callers may use
    // either.
    EXPECT_EQ(L10n::localizedDescription(GetParam().failure), GetParam().expected);
}

// No name generator is passed, since the case names hold spaces, which GoogleTest does not accept
// in test names. The tests are numbered instead and `PrintTo` shows the name. The window part is
// left out when there is no id, and a negative id such as -3 is printed as it is.
INSTANTIATE_TEST_SUITE_P(
    Table, FinderFailureMessage,
    ::testing::Values(
        MessageCase{"without a window nothing stands between 失败 and the colon",
                    {FinderEnumerationStage::enumerateBrowserWindows, std::nullopt,
                     FinderEnumerationFailureCause::system(appleEventError())},
                    QStringLiteral("读取 Finder 浏览窗口失败：找不到对象")},
        MessageCase{"a window adds its id",
                    {FinderEnumerationStage::readWindowName, 42,
                     FinderEnumerationFailureCause::system(appleEventError())},
                    QStringLiteral("读取窗口名称失败，窗口 ID 42：找不到对象")},
        MessageCase{"a wrong answer names both kinds",
                    {FinderEnumerationStage::readTargetURL, -3,
                     FinderEnumerationFailureCause::invalidResponse(QStringLiteral("URL"), QStringLiteral("text"))},
                    QStringLiteral("读取目标位置 URL失败，窗口 ID -3：期望 URL，实际为 text")},
        MessageCase{"an empty actual still fills its place",
                    {FinderEnumerationStage::readWindowMinimized, 7,
                     FinderEnumerationFailureCause::invalidResponse(QStringLiteral("Boolean"), QString())},
                    QStringLiteral("读取窗口最小化状态失败，窗口 ID 7：期望 Boolean，实际为 ")}));

TEST(FinderSnapshotModel, SnapshotsDifferingOnlyInTheirJoinAreNotEqual)
{
    const FinderWindowSnapshot notEvaluated = snapshot(5);
    FinderWindowSnapshot mapped = notEvaluated;
    // Just the mapping changes. The snapshot's own id comes from `sourceWindowID` and stays 5.
    mapped.cgWindowMapping = FinderCGWindowMappingState::Mapped{WindowServerWindow{5, 97, std::nullopt, std::nullopt, std::nullopt, true}};
    EXPECT_NE(notEvaluated, mapped);
    EXPECT_EQ(notEvaluated, snapshot(5));
    EXPECT_EQ(mapped.id(), 5);

    // Starts again from the baseline, so the mapping set above plays no part in this comparison.
    FinderWindowSnapshot unread = notEvaluated;
    unread.maximized = FinderMetadataState<bool>::available(false);
    EXPECT_NE(notEvaluated, unread) << "no reading differs from a reading of false";
}

TEST(FinderSnapshotModel, AnAvailableAbsentColourIsAStateOfItsOwn)
{
    using TagState = FinderMetadataState<std::optional<FinderTagColor>>;
    // One failure serves both sides of the equality below, and its cause is reused for the variant
    // without a window id, leaving the id as the sole difference.
    const FinderEnumerationFailure failure(FinderEnumerationStage::readTargetLabelIndex, 5,
                                           FinderEnumerationFailureCause::system(appleEventError()));
    EXPECT_EQ(TagState::available(std::nullopt), TagState::available(std::nullopt));
    // An untagged target was read successfully and has no colour; a failed read says nothing about
    // the colour. Merging the two would hide the failure.
    EXPECT_NE(TagState::available(std::nullopt), TagState::unavailable(failure));
    EXPECT_NE(TagState::available(std::nullopt), TagState::available(FinderTagColor::red));
    EXPECT_EQ(TagState::unavailable(failure), TagState::unavailable(failure));
    EXPECT_NE(TagState::unavailable(failure),
              TagState::unavailable(FinderEnumerationFailure(FinderEnumerationStage::readTargetLabelIndex, std::nullopt,
                                                             failure.cause)))
        << "a failure's window id counts";
}

TEST(FinderSnapshotModel, ACountStartsNotLoadedAndAnUnknownPreviousCountIsNotZero)
{
    EXPECT_EQ(WindowCountState(), WindowCountState::NotLoaded{});
    // While refreshing, the previous count may be unknown. Treating that as 0 would claim that no
    // windows were open.
    EXPECT_NE(WindowCountState::Refreshing{std::nullopt}, WindowCountState::Refreshing{0});
}

} // namespace
} // namespace sorvan
