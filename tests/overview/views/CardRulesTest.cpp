/*
 * Feeds hand-built card models to the rules behind the overview's cards and compares the plain
 * values that come back: tool tips, statuses, placeholders, and which controls are enabled and why
 * not. Most rules are tables: a case struct holds the input beside the expected result, a
 * parameterised test turns the input into a card, and the instantiation names each run after its
 * case. Single tests cover what a table would hide, such as one card changed step by step.
 * Expected texts are Chinese unless a test holds an InLanguage object for English, so the language
 * in effect is an input to these tests as well.
 */
#include "CardTestSupport.h"
#include "localisation/AppLanguage.h"
#include "localisation/L10n.h"
#include "localisation/testing/InLanguage.h"
#include "overview/views/WindowOverviewCard.h"
#include "overview/views/ApplicationOverviewCard.h"
#include "overview/views/FinderOverviewCard.h"
#include "overview/views/FinderPreviewContent.h"
#include "overview/views/UnavailableApplicationOverviewCard.h"
#include "model/WorkspaceDisplayName.h"
#include "overview/views/WorkspaceOverviewCard.h"
#include "system/windows/records/WorkspaceControlError.h"

#include <gtest/gtest.h>

#include <QTimeZone>

#include <ostream>

namespace sorvan::test {
namespace {

using State = OverviewCardActionState;

// Scene cards: which statuses count as applied, and what stays clickable.
struct SceneCase {
    // Ends up as the last part of the test's name, so it must be unique within the table and hold
    // nothing but letters, digits and underscores, as GoogleTest requires.
    const char* name;
    WorkspaceRuntimeStatus status;
    std::int64_t memberCount;
    bool applied;
    bool applyEnabled;
    bool buttonsEnabled;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of the
// struct. Without it a failing case would be reported as a dump of the struct's bytes. The other
// case structs below follow the same pattern.
void PrintTo(const SceneCase& c, std::ostream* os)
{
    *os << c.name;
}

class SceneCardRule : public ::testing::TestWithParam<SceneCase> {};

TEST_P(SceneCardRule, DecidesTheDotAndTheControls)
{
    // The card gets a status and a member count and keeps its defaults otherwise, so a changed
    // default in the card model can change these results too.
    const SceneCase& c = GetParam();
    OverviewWorkspaceCard card;
    card.runtimeStatus = c.status;
    card.memberCount = c.memberCount;
    // The dot depends on the status alone, which is why this rule takes no card. The two rules
    // below take the whole card, because the number of members or the state of the Scene may
    // count.
    EXPECT_EQ(WorkspaceOverviewCard::isApplied(c.status), c.applied);
    EXPECT_EQ(WorkspaceOverviewCard::isApplyEnabled(card), c.applyEnabled);
    EXPECT_EQ(WorkspaceOverviewCard::areButtonsEnabled(card), c.buttonsEnabled);
}

// Two things switch applying off: a Scene without members, and a Scene that is opening, closing or
// being deleted. The other buttons go off for the latter alone, so ClosedWithoutMembers can still
// be edited. For the dot, compare the two awaiting cases: both have 3 members, but with (0, 3)
// there is no dot and with (1, 2) there is one, so a single placed window is enough.
INSTANTIATE_TEST_SUITE_P(
    Statuses, SceneCardRule,
    ::testing::Values(SceneCase{"Open", WorkspaceRuntimeStatus::open(), 2, true, true, true},
                      // An apply that did not complete: no dot.
                      SceneCase{"Partial", WorkspaceRuntimeStatus::partial(QStringLiteral("1 个位置")), 2, false, true, true},
                      SceneCase{"AwaitingNonePlaced", WorkspaceRuntimeStatus::awaitingWindows(0, 3), 3, false, true, true},
                      SceneCase{"AwaitingOnePlaced", WorkspaceRuntimeStatus::awaitingWindows(1, 2), 3, true, true, true},
                      SceneCase{"Blocked", WorkspaceRuntimeStatus::blocked(QStringLiteral("无窗口")), 2, false, true, true},
                      SceneCase{"Unconfirmed", WorkspaceRuntimeStatus::unconfirmed(), 2, false, true, true},
                      SceneCase{"ClosedWithoutMembers", WorkspaceRuntimeStatus::closed(), 0, false, false, true},
                      SceneCase{"Opening", WorkspaceRuntimeStatus::opening(), 2, false, false, false},
                      SceneCase{"Closing", WorkspaceRuntimeStatus::closing(), 2, false, false, false},
                      SceneCase{"Deleting", WorkspaceRuntimeStatus::deleting(), 2, false, false, false}),
    [](const auto& info) { return std::string(info.param.name); });

// A card that cannot be applied for want of windows says so over its whole face; one being
// applied says so and how to cancel; another busy one shows what it is doing already, and a
// Scene that can be applied needs no word.
TEST(SceneCardFace, AnEmptySceneSaysWhyItCannotBeApplied)
{
    // The tool tip is checked in two forms throughout this test. With false it holds the
    // explanation alone, or nothing when there is none; with true the Scene's name comes first,
    // and an explanation follows on a line of its own.
    const QString reason = QStringLiteral("此 Scene 还没有窗口，无法应用。请编辑它，为分区选择 App。");
    OverviewWorkspaceCard card;
    card.name = QStringLiteral("写作");
    card.memberCount = 0;
    EXPECT_EQ(WorkspaceOverviewCard::faceToolTip(card, false), reason);
    // Taken from the function that makes display names, so the test does not fix how a name is
    // presented, just that the face uses it.
    const QString shown = workspaceDisplayName(card.name);
    EXPECT_EQ(WorkspaceOverviewCard::faceToolTip(card, true), shown + QStringLiteral("\n") + reason);

    // Being applied, it says so and how to stop it; its look says the rest of the busy states.
    const QString applying = QStringLiteral("正在应用此 Scene。要取消，请点按 ✕，或在桌面上按 Esc 键。");
    // The card still has no members here. That the text changes shows that being applied takes
    // precedence over the reason for an empty Scene.
    card.runtimeStatus = WorkspaceRuntimeStatus::opening();
    EXPECT_EQ(WorkspaceOverviewCard::faceToolTip(card, false), applying);
    EXPECT_EQ(WorkspaceOverviewCard::faceToolTip(card, true), shown + QStringLiteral("\n") + applying);
    // Still no members, yet no reason is given: a Scene being deleted does not explain why it
    // cannot be applied. The form with the name falls back to the name alone, without a trailing
    // line break.
    card.runtimeStatus = WorkspaceRuntimeStatus::deleting();
    EXPECT_EQ(WorkspaceOverviewCard::faceToolTip(card, false), std::nullopt);
    EXPECT_EQ(WorkspaceOverviewCard::faceToolTip(card, true), shown);

    // Both fields have to change to reach the quiet state. Closed with 0 members would bring back
    // the reason checked at the start.
    card.runtimeStatus = WorkspaceRuntimeStatus::closed();
    card.memberCount = 2;
    EXPECT_EQ(WorkspaceOverviewCard::faceToolTip(card, false), std::nullopt);
    EXPECT_EQ(WorkspaceOverviewCard::faceToolTip(card, true), shown);
}

// Scene cards with a pending migration: the mark, its note, and whether applying must wait.
struct SceneMigrationCase {
    const char* name;
    // No value means that no migration is pending, which must give neither a badge nor a note.
    std::optional<WorkspaceMigrationStatus> pending;
    WorkspaceOverviewCard::MigrationBadge badge;
    const char* note; // the key, none without a note
    // Differs from having a badge: a cancelled migration is still marked on the card but does not
    // count as unfinished.
    bool unfinished;
};

void PrintTo(const SceneMigrationCase& c, std::ostream* os)
{
    *os << c.name;
}

class SceneCardMigrationRule : public ::testing::TestWithParam<SceneMigrationCase> {};

TEST_P(SceneCardMigrationRule, MarksAPendingMigrationAndSaysHowToGoOn)
{
    const SceneMigrationCase& c = GetParam();
    OverviewWorkspaceCard card;
    // Two members keep the rule for empty Scenes out of the way; with 0 the check of applying at
    // the end could fail for a reason that has nothing to do with migration.
    card.memberCount = 2;
    card.pendingMigrationStatus = c.pending;
    EXPECT_EQ(WorkspaceOverviewCard::migrationBadge(card), c.badge);
    EXPECT_EQ(card.hasUnfinishedMigration(), c.unfinished);
    // The message's key is compared and not its text, so this check does not depend on the
    // language in effect.
    const std::optional<L10n::Message> note = card.migrationNote();
    // A missing note and a null expectation both become an empty string here, and Qt treats a null
    // and an empty QString as equal. A note with an empty key would therefore pass for no note.
    EXPECT_EQ(note ? note->key : QString(), QString::fromUtf8(c.note ? c.note : ""));
    EXPECT_TRUE(WorkspaceOverviewCard::isApplyEnabled(card)) << "a click says why the Scene cannot be applied";
}

using Badge = WorkspaceOverviewCard::MigrationBadge;

// Active and Cancelled both bring a badge and a note, and differ in whether the migration counts
// as unfinished. Applying stays enabled in all three cases, since the test expects that without
// asking the table.
INSTANTIATE_TEST_SUITE_P(
    Migrations, SceneCardMigrationRule,
    ::testing::Values(SceneMigrationCase{"None", std::nullopt, Badge::none, nullptr, false},
                      SceneMigrationCase{"Active", WorkspaceMigrationStatus::active, Badge::unfinished,
                                         "迁移未完成：点按「编辑 Scene」，继续迁移或取消未完成操作", true},
                      SceneMigrationCase{"Cancelled", WorkspaceMigrationStatus::cancelled, Badge::cancelled,
                                         "迁移已取消：可在「编辑 Scene」中继续迁移", false}),
    [](const auto& info) { return std::string(info.param.name); });

// A disabled button keeps its label at the front of the tool tip and adds the state after it. For
// assistive technology the two are split: the value tells whether the button can be used, and the
// label adds the Scene's name, which tells the same button on two cards apart.
TEST(SceneCardButtons, ADisabledButtonSaysSoInItsToolTipAndValue)
{
    EXPECT_EQ(WorkspaceOverviewCard::buttonToolTip(QStringLiteral("编辑 Scene"), true), QStringLiteral("编辑 Scene"));
    EXPECT_EQ(WorkspaceOverviewCard::buttonToolTip(QStringLiteral("删除 Scene"), false),
              QStringLiteral("删除 Scene：当前状态不可用"));
    EXPECT_EQ(WorkspaceOverviewCard::buttonAccessibilityValue(true), QStringLiteral("可以执行"));
    EXPECT_EQ(WorkspaceOverviewCard::buttonAccessibilityValue(false), QStringLiteral("不可用"));
    EXPECT_EQ(WorkspaceOverviewCard::buttonAccessibilityLabel(QStringLiteral("编辑 Scene"), QStringLiteral("写作")),
              QStringLiteral("编辑 Scene：写作"));
}

// Texts joined for a person follow the language's punctuation, not the Chinese one's.
TEST(CardTexts, JoinedTextsFollowTheLanguagesPunctuation)
{
    WindowOverviewCard::Content content;
    content.status = QStringLiteral("Status");
    content.diagnostic = QStringLiteral("detail");
    EXPECT_EQ(WindowOverviewCard::statusToolTip(content), QStringLiteral("Status：detail"));
    // Declared after the first expectation on purpose of order: the same content is joined once
    // with the full-width colon and once with a colon and a space. Moving this line up would make
    // the first expectation fail. The content's own words stay as they were given; just the joint
    // between them changes.
    const InLanguage english(AppLanguage::english);
    EXPECT_EQ(WindowOverviewCard::statusToolTip(content), QStringLiteral("Status: detail"));
    EXPECT_EQ(WorkspaceOverviewCard::buttonAccessibilityLabel(QStringLiteral("Edit Scene"), QStringLiteral("Writing")),
              QStringLiteral("Edit Scene: Writing"));
}

// File-manager cards: bringing to front and closing over identity, control and the
// actions under way.
enum class Mapping { mapped, notEvaluated };

// The mapping and the four flags are the input, and the last two fields are the states expected
// for bringing to front and for closing. A disabled state carries its reason, so the table also
// fixes which reason wins when several apply.
struct FinderCase {
    const char* name;
    Mapping mapping;
    bool controlIsAvailable;
    bool isOpening;
    bool isClosing;
    bool isLayingOut;
    State raise;
    State close;
};

void PrintTo(const FinderCase& c, std::ostream* os)
{
    *os << c.name;
}

// Passing a frame or leaving it out is what makes the window mapped or not. The frame returns in
// the content test below as the expected bounds.
FinderWindowSnapshot finderWindow(Mapping mapping)
{
    return finderSnapshot(7, QStringLiteral("下载"),
                          mapping == Mapping::mapped ? std::optional(WorkspaceRect(10, 40, 800, 500)) : std::nullopt);
}

// The four outcomes other than enabled. They stand above the table that uses them, and objects of
// one file are initialised from top to bottom.
const State identity = State::disabled(QStringLiteral("窗口身份无法确认，不能安全控制"));
const State busy = State::disabled(QStringLiteral("正在操作窗口"));
const State opening = State::inProgress(QStringLiteral("正在置前"));
const State closing = State::inProgress(QStringLiteral("正在关闭"));

class FinderControlRule : public ::testing::TestWithParam<FinderCase> {};

TEST_P(FinderControlRule, GivesBringToFrontAndCloseTheirStates)
{
    const FinderCase& c = GetParam();
    // Designated initialisers must follow the order in which the struct declares its fields, so
    // reordering the fields there breaks this at compile time. The layout reason is a text that no
    // rule produces; finding it unchanged in the content proves that it was passed through.
    const FinderOverviewCard card{
        .window = finderWindow(c.mapping),
        .location = {},
        .controlIsAvailable = c.controlIsAvailable,
        .isOpening = c.isOpening,
        .isClosing = c.isClosing,
        .isLayingOut = c.isLayingOut,
        .layoutAction = State::disabled(QStringLiteral("调用方的理由")),
        .layoutFailure = std::nullopt,
    };
    const WindowOverviewCard::Content content = card.content();
    EXPECT_EQ(content.raiseAction, c.raise);
    EXPECT_EQ(content.closeAction, c.close);
    // The layout state is the caller's, whatever the rule says.
    EXPECT_EQ(content.layoutAction, State::disabled(QStringLiteral("调用方的理由")));
}

// For each control the order is: its own action under way, then missing identity or control, then
// another action under way, then enabled. OpeningWithoutIdentity shows the first two steps:
// bringing to front reports its progress although the window is not mapped, while closing gives
// the identity reason and not the busy one. With the window mapped, Opening gives busy for closing
// instead. In OpeningAndClosing each control shows its own progress.
INSTANTIATE_TEST_SUITE_P(
    States, FinderControlRule,
    ::testing::Values(
        FinderCase{"MappedAndIdle", Mapping::mapped, true, false, false, false, State::enabled(), State::enabled()},
        FinderCase{"NotEvaluated", Mapping::notEvaluated, true, false, false, false, identity, identity},
        FinderCase{"ControlUnavailable", Mapping::mapped, false, false, false, false, identity, identity},
        FinderCase{"OpeningWithoutIdentity", Mapping::notEvaluated, true, true, false, false, opening, identity},
        FinderCase{"Opening", Mapping::mapped, true, true, false, false, opening, busy},
        FinderCase{"Closing", Mapping::mapped, true, false, true, false, busy, closing},
        FinderCase{"LayingOut", Mapping::mapped, true, false, false, true, busy, busy},
        FinderCase{"OpeningAndClosing", Mapping::mapped, true, true, true, false, opening, closing}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(FinderCardContent, TakesTheWindowServerFrameAndFallsBackToAGenericTitle)
{
    // Control is switched off to show that the title, the frame and the status do not depend on
    // it: the reason belongs to the disabled actions, and the card itself is neither stale nor
    // given a status.
    FinderOverviewCard card = finderCardOf(finderWindow(Mapping::mapped));
    card.controlIsAvailable = false;
    WindowOverviewCard::Content content = card.content();
    EXPECT_EQ(content.applicationName, QStringLiteral("Finder"));
    EXPECT_EQ(content.bundleIdentifier, QStringLiteral("com.apple.finder"));
    EXPECT_EQ(content.title, QStringLiteral("下载"));
    EXPECT_EQ(content.bounds, WorkspaceRect(10, 40, 800, 500));
    EXPECT_FALSE(content.isStale);
    EXPECT_FALSE(content.status.has_value());

    // An empty name stays empty; an unread one becomes "Finder 窗口".
    card.window.name = FinderMetadataState<QString>::available(QString());
    // Reading a name and finding it empty is a result, so it is shown as it is. The generic title
    // is for a name that could not be read, as in the next step.
    EXPECT_EQ(card.content().title, QString());
    card.window.name = FinderMetadataState<QString>::unavailable(FinderEnumerationFailure(
        FinderEnumerationStage::readWindowName, 7,
        FinderEnumerationFailureCause::invalidResponse(QStringLiteral("text"), QStringLiteral("missing"))));
    EXPECT_EQ(card.content().title, QStringLiteral("Finder 窗口"));

    // Mapped without a frame: no place, though the window may still be controlled.
    WindowServerWindow frameless = *card.window.cgWindowMapping.mappedWindow();
    frameless.bounds.reset();
    card.window.cgWindowMapping = FinderCGWindowMappingState::Mapped{frameless};
    // Control was switched off at the top of this test. Without turning it on again, bringing to
    // front would be disabled for that reason and the check below would say nothing about the
    // missing frame.
    card.controlIsAvailable = true;
    content = card.content();
    EXPECT_FALSE(content.bounds.has_value());
    EXPECT_TRUE(content.raiseAction.isEnabled());
    // Not mapped: no place either.
    card.window = finderWindow(Mapping::notEvaluated);
    EXPECT_FALSE(card.content().bounds.has_value());
}

// Application cards: the status and the diagnostic lines.
enum class Failure { none, control, unexpected };

struct ApplicationCase {
    const char* name;
    // How the last read of the window went. It and the failure below are independent inputs, and
    // both can add to the diagnostic.
    LiveWindowReadState readState;
    Failure failure;
    std::optional<QString> status;
    std::optional<QString> diagnostic;
    bool isStale;
};

void PrintTo(const ApplicationCase& c, std::ostream* os)
{
    *os << c.name;
}

// Put together from the error built in the test below: the application's name, the operation and
// the detail. The bundle identifier and the number 7 given to that error do not appear in it.
const QString controlText = QStringLiteral("邮件 · 置前：没有响应");

// Changes the title and the read state of the shared mail window and leaves its frame at the
// default, which is the 800 by 600 rectangle that the rule test expects.
OverviewApplicationCard applicationCard(LiveWindowReadState readState, const QString& title)
{
    OverviewApplicationCard card = mailWindow(1, title);
    card.readState = std::move(readState);
    return card;
}

class ApplicationCardRule : public ::testing::TestWithParam<ApplicationCase> {};

TEST_P(ApplicationCardRule, GivesTheStatusAndTheDiagnosticLines)
{
    // The failure kind picks which error is attached to the card; with none the card's failure is
    // left untouched, so the read state alone decides.
    const ApplicationCase& c = GetParam();
    ApplicationOverviewCard card = applicationCardOf(applicationCard(c.readState, QStringLiteral("收件箱")));
    if (c.failure == Failure::control) {
        card.failure = OverviewWindowActionFailure::control(OverviewWindowActionFailure::Action::bringToFront, WorkspaceControlError(
            QStringLiteral("置前"), WorkspaceApplication{QStringLiteral("com.apple.mail"), QStringLiteral("邮件")}, 7,
            QStringLiteral("没有响应")));
    } else if (c.failure == Failure::unexpected) {
        // An error with another one nested inside it. Both descriptions must reach the diagnostic,
        // the outer one first, while domains and codes must not.
        NSErrorSnapshot underlying;
        underlying.domain = QStringLiteral("NSPOSIXErrorDomain");
        underlying.code = 2;
        underlying.description = QStringLiteral("无此文件");
        NSErrorSnapshot error;
        error.domain = QStringLiteral("Sorvan.UnexpectedError");
        error.code = 1;
        error.description = QStringLiteral("意外错误");
        error.underlyingErrors = {underlying};
        card.failure = OverviewWindowActionFailure::unexpected(OverviewWindowActionFailure::Action::bringToFront, error);
    }
    const WindowOverviewCard::Content content = card.content();
    EXPECT_EQ(content.status, c.status);
    EXPECT_EQ(content.diagnostic, c.diagnostic);
    EXPECT_EQ(content.isStale, c.isStale);
    // The frame is expected in every case, so neither a stale or unavailable read nor a failed
    // action takes the window's place away from the card.
    EXPECT_EQ(content.bounds, WorkspaceRect(100, 100, 800, 600));
}

// A failed action takes the status line even when the window is stale. The last case shows how the
// two combine: the status names the failure, the diagnostic has the two error descriptions joined
// on its first line and the read reason on its second, and the card is still marked stale.
INSTANTIATE_TEST_SUITE_P(
    States, ApplicationCardRule,
    ::testing::Values(
        ApplicationCase{"Current", LiveWindowReadState::current(), Failure::none, std::nullopt, std::nullopt, false},
        ApplicationCase{"Stale", LiveWindowReadState::stale(QStringLiteral("读取超时")), Failure::none,
                        QStringLiteral("窗口信息待更新"), QStringLiteral("读取超时"), true},
        ApplicationCase{"UnavailableLeavesItsReasonOut", LiveWindowReadState::unavailable(QStringLiteral("未读取")),
                        Failure::none, QStringLiteral("窗口信息待更新"), std::nullopt, true},
        ApplicationCase{"ControlFailure", LiveWindowReadState::current(), Failure::control,
                        QStringLiteral("上次置前失败"), controlText, false},
        ApplicationCase{"UnexpectedFailureOfAStaleWindow", LiveWindowReadState::stale(QStringLiteral("读取超时")),
                        Failure::unexpected, QStringLiteral("上次置前失败"),
                        // Words: the domains and codes are in the log.
                        QStringLiteral("意外错误；无此文件\n读取超时"),
                        true}),
    [](const auto& info) { return std::string(info.param.name); });

// Unlike a file-manager card, which keeps an empty name empty, an application card replaces an
// empty title with the application's name.
TEST(ApplicationCardContent, AnEmptyTitleShowsTheApplicationName)
{
    const ApplicationOverviewCard card = applicationCardOf(applicationCard(LiveWindowReadState::current(), QString()));
    EXPECT_EQ(card.content().title, QStringLiteral("邮件"));
    EXPECT_EQ(card.content().bundleIdentifier, QStringLiteral("com.apple.mail"));
}

// A minimised window's card says so, and that a click brings it back: a state of the window,
// no failure.
TEST(ApplicationCardContent, AMinimisedWindowSaysItIsMinimisedWithoutAWarning)
{
    // The read state is current and no failure is set, so the status can come from nothing but the
    // minimised flag. Its kind is what separates it from the warnings tested further down.
    OverviewApplicationCard minimised = applicationCard(LiveWindowReadState::current(), QStringLiteral("收件箱"));
    minimised.isMinimized = true;
    const WindowOverviewCard::Content content = applicationCardOf(minimised).content();
    EXPECT_EQ(content.status, QStringLiteral("已最小化 · 点按可还原"));
    EXPECT_EQ(content.statusKind, WindowOverviewCard::StatusKind::state);
}

// A failure's status names the action the person asked for, and its tool tip says why, in the
// words of the language in effect.
struct ActionFailureCase {
    const char* name;
    OverviewWindowActionFailure::Action action;
    bool minimised;
    // A localisation key, written in Chinese. The test looks it up in English, which is why the
    // tool tips in the table hold its English words.
    const char* operation;  // window control's name for it
    QString status;
    QString toolTip;
};

void PrintTo(const ActionFailureCase& c, std::ostream* os)
{
    *os << c.name;
}

class ActionFailureStatus : public ::testing::TestWithParam<ActionFailureCase> {};

TEST_P(ActionFailureStatus, NamesTheActionThatFailed)
{
    const ActionFailureCase& c = GetParam();
    // Has to come before the error is built: the operation's text is looked up at that moment and
    // would otherwise be in another language than the expected tool tip.
    const InLanguage english(AppLanguage::english);
    OverviewApplicationCard window = applicationCard(LiveWindowReadState::current(), QStringLiteral("Notes"));
    window.isMinimized = c.minimised;
    ApplicationOverviewCard card = applicationCardOf(window);
    // The error names Preview while the card is a mail window, so the application in the tool tip
    // is seen to come from the error and not from the card.
    WorkspaceControlError error(L10n::text(L10n::Message(QString::fromUtf8(c.operation))),
                                WorkspaceApplication{QStringLiteral("com.apple.Preview"), QStringLiteral("Preview")}, 7,
                                QStringLiteral("AXError=-25204"));
    // Takes the place of the technical detail given to the constructor: the expected tool tips
    // hold these words and not the AXError text.
    error.shownDetail = QStringLiteral("It did not answer");
    card.failure = OverviewWindowActionFailure::control(c.action, error);
    const WindowOverviewCard::Content content = card.content();
    EXPECT_EQ(content.status, c.status);
    EXPECT_EQ(content.statusKind, WindowOverviewCard::StatusKind::warning);
    EXPECT_EQ(WindowOverviewCard::statusToolTip(content), c.toolTip);
}

using Action = OverviewWindowActionFailure::Action;

// BringToFront and Restore carry the same operation but expect different statuses, so the status
// follows the action that was asked for, while the tool tip's second half follows the error's
// operation. The last case sets the minimised flag as well and expects the same texts as Close.
INSTANTIATE_TEST_SUITE_P(
    Kinds, ActionFailureStatus,
    ::testing::Values(
        ActionFailureCase{"BringToFront", Action::bringToFront, false, "将窗口移到最前面",
                          QStringLiteral("Last bring-to-front failed"),
                          QStringLiteral("Last bring-to-front failed: Preview · Bring the window to the front: It did not answer")},
        ActionFailureCase{"Restore", Action::restore, true, "将窗口移到最前面", QStringLiteral("Last restore failed"),
                          QStringLiteral("Last restore failed: Preview · Bring the window to the front: It did not answer")},
        ActionFailureCase{"Close", Action::close, false, "关闭窗口", QStringLiteral("Last close failed"),
                          QStringLiteral("Last close failed: Preview · Close window: It did not answer")},
        // The failure, not the minimised state, is what the card tells.
        ActionFailureCase{"CloseOfAMinimisedWindow", Action::close, true, "关闭窗口", QStringLiteral("Last close failed"),
                          QStringLiteral("Last close failed: Preview · Close window: It did not answer")}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(UnavailableApplicationCardContent, DisablesEveryControlWithTheFailureAndSaysWhatHelps)
{
    // Filled by position: the process, the application's name, whether the accessibility
    // permission is needed, and the reason. The reason must come back in four places, as the
    // diagnostic and as the explanation of all three disabled actions.
    OverviewUnavailableApplicationCard card{
        LiveProcessIdentity{QStringLiteral("com.example.Editor"), 44, std::nullopt}, QStringLiteral("编辑器"), true,
        QStringLiteral("辅助功能未授权")};
    WindowOverviewCard::Content content = UnavailableApplicationOverviewCard::content(card);
    EXPECT_EQ(content.title, QStringLiteral("窗口信息暂不可用"));
    EXPECT_EQ(content.status, QStringLiteral("允许辅助功能后显示窗口"));
    EXPECT_EQ(content.diagnostic, QStringLiteral("辅助功能未授权"));
    EXPECT_FALSE(content.bounds.has_value());
    EXPECT_EQ(content.location, WorkspaceLocationPresentation::empty());
    const State disabled = State::disabled(QStringLiteral("辅助功能未授权"));
    EXPECT_EQ(content.raiseAction, disabled);
    EXPECT_EQ(content.closeAction, disabled);
    EXPECT_EQ(content.layoutAction, disabled);
    // The same card with just this flag changed. The status is the advice on what to do next, so
    // it turns from granting access to refreshing.
    card.requiresAccessibilityPermission = false;
    content = UnavailableApplicationOverviewCard::content(card);
    EXPECT_EQ(content.status, QStringLiteral("刷新后重新读取窗口"));
}

// The file-manager preview's placeholder per state.
struct PreviewCase {
    const char* name;
    OverviewWindowPreviewState state;
    // No value means that there is a frame to draw, so no placeholder may cover it.
    std::optional<FinderPreviewContent::Placeholder> placeholder;
};

void PrintTo(const PreviewCase& c, std::ostream* os)
{
    *os << c.name;
}

class PreviewPlaceholder : public ::testing::TestWithParam<PreviewCase> {};

TEST_P(PreviewPlaceholder, SaysWhyThereIsNoFrame)
{
    EXPECT_EQ(FinderPreviewContent::placeholder(GetParam().state), GetParam().placeholder);
}

// One concrete failure of taking a preview. The test that uses it asks the failure itself for its
// message, so the numbers here are not repeated in an expected text.
WindowPreviewFailure captureFailure()
{
    return WindowPreviewFailure{WindowPreviewStage::matchWindowIdentity, WindowServerWindowIdentity{42, 7, std::nullopt},
                                WindowPreviewFailureCause::WindowIDNotFound{3}};
}

// The placeholder's parts are its caption, whether progress is shown, and the tool tip. Loading is
// the one case here with progress, and IdentityUnavailable the one with a tool tip, which is the
// reason it was given. A failed capture has a test of its own below, as its tool tip is made by
// the failure.
INSTANTIATE_TEST_SUITE_P(
    States, PreviewPlaceholder,
    ::testing::Values(
        PreviewCase{"Available", OverviewWindowPreviewState::Available{}, std::nullopt},
        PreviewCase{"IdentityUnavailable", OverviewWindowPreviewState::IdentityUnavailable{QStringLiteral("两张卡片")},
                    FinderPreviewContent::Placeholder{QStringLiteral("预览不可用"), false, QStringLiteral("两张卡片")}},
        PreviewCase{"Idle", OverviewWindowPreviewState::Idle{},
                    FinderPreviewContent::Placeholder{QStringLiteral("等待预览"), false, std::nullopt}},
        PreviewCase{"PermissionRequired", OverviewWindowPreviewState::PermissionRequired{},
                    FinderPreviewContent::Placeholder{QStringLiteral("未显示预览"), false, std::nullopt}},
        PreviewCase{"Loading", OverviewWindowPreviewState::Loading{},
                    FinderPreviewContent::Placeholder{QStringLiteral("正在生成预览"), true, std::nullopt}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(PreviewPlaceholderOfAFailedCapture, CarriesTheFailureAsItsToolTip)
{
    const WindowPreviewFailure failure = captureFailure();
    const auto placeholder = FinderPreviewContent::placeholder(OverviewWindowPreviewState::Unavailable{failure});
    // An assertion that ends the test, because the lines below dereference the placeholder.
    ASSERT_TRUE(placeholder.has_value());
    EXPECT_EQ(placeholder->caption, QStringLiteral("预览不可用"));
    EXPECT_FALSE(placeholder->showsProgress);
    EXPECT_EQ(placeholder->toolTip, failure.shownMessage()) << "words, without the window's numbers";
}

} // namespace
} // namespace sorvan::test
