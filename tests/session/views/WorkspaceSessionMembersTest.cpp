/*
 * Checks the records that tie windows to panes, without a desktop or a loop. The fixture starts
 * with one window attached to one pane and keeps a second window and a second pane unattached. The
 * tests ask whether a window would be admitted, then attach and release for real, and look at what
 * is left of the bounds, suspension, minimising and saved application kept per pane.
 */
#include "session/views/WorkspaceSessionMembers.h"

#include <gtest/gtest.h>

#include <optional>
#include <ostream>
#include <string>

namespace sorvan::test {
namespace {

// The bundle identifier doubles as the application's name and as the window's second argument, so
// a test tells windows apart by bundle, pid and token alone.
WorkspaceWindow windowOf(const QString& bundle, std::int32_t pid, std::int32_t token)
{
    return WorkspaceWindow::standard(WorkspaceWindowID{WorkspaceApplication{bundle, bundle}, pid, token, std::nullopt},
                                     bundle);
}

class MemberRecordsTest : public ::testing::Test {
protected:
    // The constructor body runs after every field is initialised, so `held` and `notes` can be
    // used here although they are declared below. Each test therefore starts with Notes in `held`,
    // and with `free` and Mail unattached.
    MemberRecordsTest() { members.attach(held, notes); }

    WorkspaceSessionMembers members;
    const QUuid held = QUuid::createUuid();
    const QUuid free = QUuid::createUuid();
    const WorkspaceWindow notes = windowOf(QStringLiteral("com.example.notes"), 10, 1);
    const WorkspaceWindow mail = windowOf(QStringLiteral("com.example.mail"), 20, 2);
};

struct AdmitCase {
    const char* name;
    bool alreadyMember;
    std::optional<bool> intoHeldPane;  // none: no pane named
    bool admitted;
};

void PrintTo(const AdmitCase& c, std::ostream* os)
{
    *os << c.name;
}

class Admission : public MemberRecordsTest, public ::testing::WithParamInterface<AdmitCase> {};

// One window in one pane: a member window joins no second pane, and a pane holding a window
// takes no other.
TEST_P(Admission, KeepsOneWindowPerPaneAndOnePanePerWindow)
{
    const AdmitCase& c = GetParam();
    const WorkspaceWindowID& window = c.alreadyMember ? notes.id : mail.id;
    std::optional<QUuid> pane;
    // This asks whether the case names a pane at all, not which one. An optional holding false
    // still enters the branch and picks `free`, while an empty one leaves `pane` unset.
    if (c.intoHeldPane)
        pane = *c.intoHeldPane ? held : free;
    EXPECT_EQ(members.admits(window, pane), c.admitted);
}

INSTANTIATE_TEST_SUITE_P(Cases, Admission,
                         ::testing::Values(AdmitCase{"NewWindowAnywhere", false, std::nullopt, true},
                                           AdmitCase{"NewWindowIntoAFreePane", false, false, true},
                                           AdmitCase{"NewWindowIntoAHeldPane", false, true, false},
                                           AdmitCase{"MemberWindowAnywhere", true, std::nullopt, false},
                                           AdmitCase{"MemberWindowIntoAFreePane", true, false, false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(MemberRecordsTest, AReleasedPaneForgetsEveryRecordOfItsWindow)
{
    // One record of each kind is made first, so that the empty collections after the release prove
    // something was removed.
    members.setActualBounds(held, {1, 2, 3, 4});
    members.suspend(held);
    members.markMinimizedByGroup(held);
    members.saveApplication(held, notes.id.application);

    members.release(held);

    EXPECT_FALSE(members.holds(held));
    EXPECT_FALSE(members.paneOf(notes.id));
    EXPECT_TRUE(members.actualBounds().empty());
    EXPECT_TRUE(members.suspended().empty());
    EXPECT_TRUE(members.minimizedByGroup().empty());
    EXPECT_TRUE(members.savedApplications().contains(held)) << "the pane stays reserved for its application";
    // A saved application alone keeps the pane from counting as empty, even though `holds` is
    // already false for it.
    EXPECT_FALSE(members.isPaneEmpty(held));
    EXPECT_TRUE(members.acceptsApplication(held, QStringLiteral("com.example.notes")));
    EXPECT_FALSE(members.acceptsApplication(held, QStringLiteral("com.example.mail")));
}

// Joining keeps the same rule: a window already in a pane, or a pane holding another window,
// is refused and nothing changes; a pane's leftover records do not pass to the window joining.
TEST_F(MemberRecordsTest, AttachKeepsOneWindowPerPaneAndStartsTheJoiningWindowAfresh)
{
    // These bounds show that the refused attaches below leave the records of the holding window as
    // they were.
    members.setActualBounds(held, {1, 2, 3, 4});
    members.attach(free, notes);
    EXPECT_FALSE(members.holds(free)) << "a member joins no second pane";
    EXPECT_EQ(members.paneOf(notes.id), held);
    members.attach(held, mail);
    EXPECT_EQ(members.paneOf(mail.id), std::nullopt) << "a held pane takes no other window";
    EXPECT_EQ(members.window(held)->id, notes.id);
    EXPECT_EQ(members.actualBounds().at(held), (WorkspaceRect{1, 2, 3, 4}));

    // Records can exist for a pane without a window. They are planted here so that attaching Mail
    // has something stale to drop.
    members.setActualBounds(free, {5, 6, 7, 8});
    members.suspend(free);
    members.markMinimizedByGroup(free);
    members.attach(free, mail);
    ASSERT_EQ(members.paneOf(mail.id), free);
    EXPECT_FALSE(members.actualBounds().contains(free));
    EXPECT_FALSE(members.isSuspended(free));
    EXPECT_FALSE(members.minimizedByGroup().contains(free));
}

} // namespace
} // namespace sorvan::test
