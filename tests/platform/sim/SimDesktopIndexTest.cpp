/*
 * Checks that window lookups stay right while windows and processes change. The fixture launches
 * two applications and opens three windows. Its checker takes a snapshot, works out the expected
 * answers by scanning it, and compares them with what the window server functions, the window list
 * and the accessibility elements return. The parameterised test runs the checker once, applies one
 * change and runs it again, so the second run meets whatever the first left cached. The cases
 * receive the fixture by reference and use its public members.
 */
#include "SimTestSupport.h"

#include "platform/Accessibility.h"
#include "platform/WindowList.h"

#include <QtEndian>

#include <functional>
#include <set>

namespace sorvan::sim {
namespace {

namespace fn = platform::PrivateWindowServerFunctions;
namespace AXErrorCode = platform::AXErrorCode;
using platform::Value;

// The desktop finds windows through an index. After a change that moves, closes, renumbers
// or re-owns windows, every read must still agree with the desktop itself: the reads below
// are checked against answers worked out from a snapshot by looking over every window.
class SimDesktopIndexTest : public SimDesktopTest {
public:
    using SimDesktopTest::sim;

protected:
    // Processes come before windows, because openWindow needs the SimProcess that launchApp
    // returns. Notes opens one window before and one after the Mail window, so the windows of one
    // owner are not opened in a row.
    void SetUp() override
    {
        SimDesktopTest::SetUp();
        notes = sim().launchApp(QStringLiteral("com.example.notes"));
        mail = sim().launchApp(QStringLiteral("com.example.mail"));
        notesFront = sim().openWindow(notes, {{100, 100}, {400, 300}});
        mailWindow = sim().openWindow(mail, {{1500, 100}, {400, 300}});
        notesBack = sim().openWindow(notes, {{200, 150}, {400, 300}});
        // Alters the desktop's window only; the notesBack member is an earlier copy and keeps its
        // old title. The checker therefore reads titles from the snapshot.
        sim().desktop().updateWindow(notesBack.number, [](SimWindow& w) { w.title = QStringLiteral("Back"); });
    }

    // Lays out the 20 bytes that createRemote takes: the process in bytes 0 to 3, zeros in 4 to 7,
    // "ococ" in 8 to 11 and the element identifier in 12 to 19, both numbers little-endian.
    // Process 300 (0x12C) begins 2C 01 00 00. The replacement has the length of what it replaces,
    // so the array stays at 20 bytes and the last write fits exactly.
    static QByteArray token(std::int32_t pid, std::uint64_t element)
    {
        QByteArray bytes(20, '\0');
        qToLittleEndian<qint32>(pid, bytes.data());
        bytes.replace(8, 4, "ococ");
        qToLittleEndian<quint64>(element, bytes.data() + 12);
        return bytes;
    }

public:
    std::int32_t connection() { return test::skyLight<fn::MainConnectionID>(sim(), fn::mainConnectionIDName)(); }

    // Every read about the windows and processes named, against the snapshot.
    void expectReadsAgreeWithTheDesktop(const std::vector<std::uint32_t>& numbers, const std::vector<std::int32_t>& pids)
    {
        // A single snapshot serves all comparisons, so nothing may change the desktop during the
        // check. The fatal assertions below leave only this function; the calling test carries on.
        const SimDesktopSetup desktop = sim().desktop().snapshot();
        const auto spacesOf = test::skyLight<fn::CopySpacesForWindows>(sim(), fn::copySpacesForWindowsName);
        const auto windowsOn = test::skyLight<fn::CopyWindowsWithOptionsAndTags>(sim(), fn::copyWindowsWithOptionsAndTagsName);
        const auto createRemote =
            test::applicationServices<fn::CreateWithRemoteToken>(sim(), fn::createWithRemoteTokenName);
        const auto getWindow = test::applicationServices<fn::GetWindow>(sim(), fn::getWindowName);
        const std::int32_t cid = connection();

        for (const std::uint32_t number : numbers) {
            SCOPED_TRACE(number);
            // Pointers into the snapshot, which stays unmodified until the function returns. A
            // number may match no window, one or several.
            std::vector<const SimWindow*> numbered;
            // The set merges the spaces of all windows with this number and sorts them. Two such
            // windows on spaces 2 and 1 give the expected array [1, 2].
            std::set<std::uint64_t> spaces;
            for (const SimWindow& w : desktop.windows) {
                if (w.number == number) {
                    numbered.push_back(&w);
                    spaces.insert(w.spaces.begin(), w.spaces.end());
                }
            }
            Value::Array expectedSpaces;
            for (const std::uint64_t space : spaces)
                expectedSpaces.push_back(Value::fromSigned(std::int64_t(space)));
            EXPECT_EQ(sim().desktop().window(number).has_value(), !numbered.empty());
            // For a number without a window the answer must be an empty array, not a missing one.
            EXPECT_EQ(spacesOf(cid, 7, Value::fromArray({Value::fromUnsigned(number)})), Value::fromArray(expectedSpaces));
            const std::optional<Value> described = sim().system().windowList->createDescriptionFromArray({number});
            ASSERT_TRUE(described && described->array());
            // One description is due for each window with the number, in snapshot order. The sizes
            // must agree before the loop uses one index for both lists.
            ASSERT_EQ(described->array()->size(), numbered.size());
            for (std::size_t i = 0; i < numbered.size(); ++i) {
                EXPECT_EQ(described->array()->at(i).find(platform::WindowDescriptionKey::ownerPID)->number()->int64Value(),
                          numbered[i]->ownerPID);
            }
            // When several windows share a number, the element must stand for the first of them in
            // snapshot order, as the title check shows.
            const platform::AccessibilityElement element = sim().desktop().windowElement(number);
            ASSERT_EQ(element != nullptr, !numbered.empty());
            if (element) {
                std::optional<platform::AccessibilityValue> title;
                ASSERT_EQ(element->copyAttributeValue(platform::AXAttribute::title, title), AXErrorCode::success);
                EXPECT_EQ(*title->text(), numbered.front()->title);
            }
        }
        for (const SimDisplay& display : desktop.displays) {
            for (const SimSpace& space : display.spaces) {
                SCOPED_TRACE(space.id);
                Value::Array expected;
                // Expected numbers keep the snapshot's order instead of being sorted, so a changed
                // window order is noticed as well as a changed membership.
                for (const SimWindow& w : desktop.windows) {
                    if (w.spaces.contains(space.id))
                        expected.push_back(Value::fromSigned(w.number));
                }
                std::uint64_t set = 0;
                std::uint64_t clear = 0;
                EXPECT_EQ(windowsOn(cid, 0, Value::fromArray({Value::fromUnsigned(space.id)}), 7, &set, &clear),
                          Value::fromArray(expected));
            }
        }
        for (const std::int32_t pid : pids) {
            SCOPED_TRACE(pid);
            std::vector<std::uint32_t> owned;
            for (const SimWindow& w : desktop.windows) {
                // A window that is not minimized and lies only on space 2 is not expected in its
                // application's list. Moving notesFront to {2} thus removes it there, while moving
                // notesBack to {3} keeps it.
                if (w.ownerPID == pid && (w.minimized || w.spaces.empty() || w.spaces.contains(1) || w.spaces.contains(3)))
                    owned.push_back(w.number);
            }
            std::optional<platform::AccessibilityValue> windows;
            const platform::AXError listed = sim().system().accessibility->createApplication(pid)->copyAttributeValue(
                platform::AXAttribute::windows, windows);
            // A failed read is excused only if no window is expected. A successful read still goes
            // on and must return exactly the expected list, even an empty one.
            if (owned.empty() && listed != AXErrorCode::success)
                continue;  // a process that is gone
            ASSERT_EQ(listed, AXErrorCode::success);
            std::vector<std::uint32_t> numbersListed;
            const std::vector<platform::AccessibilityElement> elements = windows->elements().value();
            for (const platform::AccessibilityElement& element : elements) {
                std::uint32_t number = 0;
                EXPECT_EQ(getWindow(element, &number), AXErrorCode::success);
                numbersListed.push_back(number);
            }
            EXPECT_EQ(numbersListed, owned);
            // Goes over all windows of the process, including those left out of the list above: a
            // window on space 2 must still be reachable through its token.
            for (const SimWindow& w : desktop.windows) {
                if (w.ownerPID != pid)
                    continue;
                std::uint32_t number = 0;
                EXPECT_EQ(getWindow(createRemote(token(pid, w.accessibilityElementID)), &number), AXErrorCode::success);
                EXPECT_EQ(number, w.number);
            }
        }
    }

    // Copies made in SetUp, which later changes do not update. The tests rely on them for numbers
    // and identifiers or as templates, and read current state from the snapshot.
    SimProcess notes;
    SimProcess mail;
    SimWindow notesFront;
    SimWindow mailWindow;
    SimWindow notesBack;
};

// Reads made before a change fill the index; the change must not leave it stale.
struct StaleCase {
    const char* name;
    // Receives the fixture as an argument because the cases are built before any test object
    // exists.
    std::function<void(SimDesktopIndexTest&)> change;
};

void PrintTo(const StaleCase& c, std::ostream* os)
{
    *os << c.name;
}

// WithParamInterface adds only the parameter. TestWithParam would bring in a second
// ::testing::Test base beside the one the fixture already has.
class SimDesktopIndexAfter : public SimDesktopIndexTest, public ::testing::WithParamInterface<StaleCase> {};

TEST_P(SimDesktopIndexAfter, EveryReadStillAgreesWithTheDesktop)
{
    // The numbers are collected before the change, so a closed window is still asked about
    // afterwards. 999 stands for a number that no window is expected to have.
    const std::vector<std::uint32_t> numbers{notesFront.number, mailWindow.number, notesBack.number, 999};
    expectReadsAgreeWithTheDesktop(numbers, {notes.pid, mail.pid});

    // A fatal assertion inside a change ends only that lambda, so the second check runs
    // regardless.
    GetParam().change(*this);

    // The old process numbers stay in the list so that a terminated process is queried too, and
    // the fresh snapshot adds relaunched ones. Processes still running appear twice, which merely
    // repeats the reads.
    std::vector<std::int32_t> pids{notes.pid, mail.pid};
    for (const SimProcess& process : sim().desktop().snapshot().processes)
        pids.push_back(process.pid);
    expectReadsAgreeWithTheDesktop(numbers, pids);
}

// The changes take different routes: direct calls on the desktop, accessibility actions, and a
// move that happens while a read is being answered. Each route has to leave later reads correct.
INSTANTIATE_TEST_SUITE_P(
    Changes, SimDesktopIndexAfter,
    ::testing::Values(
        StaleCase{"WindowClosed", [](SimDesktopIndexTest& t) { t.sim().desktop().closeWindow(t.notesFront.number); }},
        StaleCase{"WindowClosedByItsCloseButton",
                  [](SimDesktopIndexTest& t) {
                      std::optional<platform::AccessibilityValue> button;
                      ASSERT_EQ(t.sim().desktop().windowElement(t.notesBack.number)
                                    ->copyAttributeValue(platform::AXAttribute::closeButton, button),
                                AXErrorCode::success);
                      ASSERT_EQ(button->element()->performAction(platform::AXAction::press), AXErrorCode::success);
                  }},
        StaleCase{"WindowMovedToAnotherSpace",
                  [](SimDesktopIndexTest& t) { t.sim().desktop().setWindowSpaces(t.notesFront.number, {2}); }},
        StaleCase{"WindowMovedByTheWindowServerOnARead",
                  [](SimDesktopIndexTest& t) {
                      // The move is due after one read. The first call uses up that read and its
                      // result is ignored; the second must already report space 3, though no call
                      // that changes the desktop came in between.
                      t.sim().desktop().moveWindowToSpacesAfterReads(t.notesBack.number, {3}, 1);
                      const auto spacesOf = test::skyLight<fn::CopySpacesForWindows>(t.sim(), fn::copySpacesForWindowsName);
                      const Value asked = Value::fromArray({Value::fromUnsigned(t.notesBack.number)});
                      (void)spacesOf(t.connection(), 7, asked);
                      EXPECT_EQ(spacesOf(t.connection(), 7, asked), Value::fromArray({Value::fromSigned(3)}));
                  }},
        StaleCase{"WindowRaisedToTheFront",
                  [](SimDesktopIndexTest& t) {
                      // Raising changes only the order of the windows, so it is the
                      // order-sensitive comparisons in the checker that matter here.
                      ASSERT_EQ(t.sim().desktop().windowElement(t.notesBack.number)->performAction(platform::AXAction::raise),
                                AXErrorCode::success);
                      EXPECT_EQ(t.sim().desktop().snapshot().windows.front().number, t.notesBack.number);
                  }},
        StaleCase{"ProcessRelaunchedUnderANewNumber",
                  [](SimDesktopIndexTest& t) {
                      // The relaunched process has a new number, but its first window gets the
                      // same element identifier as notesFront had. A lookup by that identifier
                      // alone would confuse the two; the process number must be part of it.
                      t.sim().desktop().terminateProcess(t.notes.pid);
                      const SimProcess again = t.sim().launchApp(QStringLiteral("com.example.notes"));
                      EXPECT_NE(again.pid, t.notes.pid);
                      const SimWindow reopened = t.sim().openWindow(again, {{100, 100}, {400, 300}});
                      // The same element identifier under the new process.
                      EXPECT_EQ(reopened.accessibilityElementID, t.notesFront.accessibilityElementID);
                  }},
        StaleCase{"WindowNumberReused",
                  [](SimDesktopIndexTest& t) {
                      // Closing first frees the number. The window that takes it over is copied
                      // from Mail's, so the same number now has another owner, another space and
                      // another title.
                      t.sim().desktop().closeWindow(t.notesFront.number);
                      SimWindow reused = t.mailWindow;
                      reused.number = t.notesFront.number;
                      // Drops the copied identifier, which mailWindow, still open in the same
                      // process, already uses.
                      reused.accessibilityElementID = 0;
                      reused.spaces = {2};
                      reused.title = QStringLiteral("Reused");
                      t.sim().desktop().openWindow(reused);
                  }},
        StaleCase{"TwoWindowsGivenOneNumber",
                  [](SimDesktopIndexTest& t) {
                      // Nothing is closed here, so Mail's new window and notesBack carry the same
                      // number at once. The checker then expects two descriptions, the joined
                      // spaces of both, and the element of whichever comes first.
                      SimWindow twin = t.mailWindow;
                      twin.number = t.notesBack.number;
                      twin.accessibilityElementID = 0;
                      twin.title = QStringLiteral("Twin");
                      t.sim().desktop().openWindow(twin);
                  }}),
    [](const ::testing::TestParamInfo<StaleCase>& info) { return info.param.name; });

} // namespace
} // namespace sorvan::sim
