/*
 * Checks the text that a dragged window row carries. Each case builds a row for one process with a
 * window number and a launch time, then expects the same string from the row itself and from the
 * static function that makes it out of an id alone, so that both ends of a drag agree.
 */
#include "editor/WorkspaceEditorWindowRow.h"

#include "EditorModelTest.h"

#include <gtest/gtest.h>

#include <QTimeZone>

namespace sorvan::test {
namespace {

struct PayloadCase {
    const char* name;
    std::int32_t windowID;
    // Without a value the payload ends in “unknown”.
    std::optional<QDateTime> launchDate;
    QString expected;
};

void PrintTo(const PayloadCase& c, std::ostream* os)
{
    *os << c.name;
}

class DragPayload : public ::testing::TestWithParam<PayloadCase> {};

TEST_P(DragPayload, NamesTheWindowAndItsProcessLaunch)
{
    const WorkspaceEditorWindowRow row{
        EditorModelTest::windowOf(WorkspaceWindowID{
            WorkspaceApplication{QStringLiteral("com.apple.TextEdit"), QStringLiteral("TextEdit")}, 4321,
            GetParam().windowID, GetParam().launchDate}),
        std::nullopt, std::nullopt};
    EXPECT_EQ(row.dragPayload(), GetParam().expected);
    EXPECT_EQ(row.dragPayload(), WorkspaceEditorWindowRow::windowDragPayload(row.id())) << "the drop side's text";
}

QDateTime at(qint64 milliseconds)
{
    return QDateTime::fromMSecsSinceEpoch(milliseconds, QTimeZone::utc());
}

// The launch time ends the payload in seconds, with the decimals it needs but at least one:
// 1'700'000'000'250 ms gives 1700000000.25, a whole second keeps “.0”, and 1'500 ms before 1970
// gives -1.5. Windows 7 and 8 of one process differ by their number alone.
INSTANTIATE_TEST_SUITE_P(
    WorkspaceEditorWindowRow, DragPayload,
    ::testing::Values(
        PayloadCase{"UnknownLaunch", 7, std::nullopt,
                    QStringLiteral("sorvan-scene-window:com.apple.TextEdit:4321:7:unknown")},
        PayloadCase{"AnotherWindowOfTheProcess", 8, std::nullopt,
                    QStringLiteral("sorvan-scene-window:com.apple.TextEdit:4321:8:unknown")},
        PayloadCase{"WholeSeconds", 7, at(1'700'000'000'000),
                    QStringLiteral("sorvan-scene-window:com.apple.TextEdit:4321:7:1700000000.0")},
        PayloadCase{"AFraction", 7, at(1'700'000'000'250),
                    QStringLiteral("sorvan-scene-window:com.apple.TextEdit:4321:7:1700000000.25")},
        PayloadCase{"Milliseconds", 7, at(1'700'000'000'123),
                    QStringLiteral("sorvan-scene-window:com.apple.TextEdit:4321:7:1700000000.123")},
        PayloadCase{"BeforeNineteenSeventy", 7, at(-1'500),
                    QStringLiteral("sorvan-scene-window:com.apple.TextEdit:4321:7:-1.5")}),
    CaseName());

} // namespace
} // namespace sorvan::test
