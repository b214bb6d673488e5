/*
 * Checks how a window's live place, or a saved one, becomes what the user reads: badges, a status,
 * a diagnostic and plain names. The presentation tests build a small topology of displays and
 * Spaces by hand, pass it with a LiveWindow or a WorkspaceLocationBinding to the static functions
 * of WorkspaceLocationPresentation, and compare the result with literal values. Badge order
 * matters: where both are shown, the display is at index 0 and the Space at index 1. The
 * parameterised suites at the end cover placeNames and placeLine, which put places into text
 * without badges.
 */
#include "system/spaces/WorkspaceLocationPresentation.h"

#include <gtest/gtest.h>

#include <ostream>

namespace sorvan::test {
namespace {

using Kind = WorkspaceLocationSpace::Kind;
using Badge = WorkspaceLocationPresentation::Badge;
using Presentation = WorkspaceLocationPresentation;

const QString builtIn = QStringLiteral("37D8832A-2D66-02CA-B9F7-8F30A301B230");
const QString external = QStringLiteral("runtime-display:2");

// Display 1 (built in) holds Spaces 1 to 5, the fifth a full-screen one; display 2 holds
// Space 6, its first. Display 2 shows the caller, and the topology read was clean.
WorkspaceLocationContext twoDisplays()
{
    WorkspaceLocationContext context;
    // A display's number in the texts is its place in this list counted from one, so the order
    // here makes external 屏幕 2. The last field is the Space the display shows now: 1 on the first,
    // 6 on the second.
    context.displays = {{builtIn, QStringLiteral("内建显示器"), {0, 0, 1440, 900}, {1, 2, 3, 4, 5}, 1},
                        {external, QStringLiteral("外接显示器"), {1440, 0, 1920, 1080}, {6}, 6}};
    // The last field of a Space is its position on its own display counted from zero, and labels
    // show it plus one. Space 6 is at position 0 of display 2 and is therefore called 桌面 1, so a
    // label built from the Space's number instead would fail the tests. Spaces 3, 4 and 5 have no
    // UUID and can be found by number only.
    context.spaces = {{1, Kind::desktop, QStringLiteral("S1"), 0}, {2, Kind::desktop, QStringLiteral("S2"), 1},
                      {3, Kind::desktop, std::nullopt, 2},         {4, Kind::other, std::nullopt, 3},
                      {5, Kind::fullScreen, std::nullopt, 4},      {6, Kind::desktop, QStringLiteral("S6"), 0}};
    context.currentDisplayID = external;
    context.currentStateIsVerified = true;
    return context;
}

// The smallest topology, in which neither the display nor the desktop tells one window from
// another. The Space leaves out its position, so that field keeps its default.
WorkspaceLocationContext oneDisplayOneDesktop()
{
    WorkspaceLocationContext context;
    context.displays = {{builtIn, QStringLiteral("内建显示器"), {0, 0, 1440, 900}, {1}, 1}};
    context.spaces = {{1, Kind::desktop, QStringLiteral("S1")}};
    context.currentDisplayID = builtIn;
    context.currentStateIsVerified = true;
    return context;
}

// Takes its arguments in another order than LiveWindow holds them: the diagnostic is third in the
// struct and last here, and the two flags are swapped. Both flags are bool, so a mix-up in the
// return line would compile and quietly exchange compact with needsVerification.
Presentation::LiveWindow window(std::optional<QString> display, std::optional<std::vector<std::uint64_t>> spaces,
                                bool compact = true, bool needsVerification = false,
                                std::optional<QString> diagnostic = std::nullopt)
{
    return {std::move(display), std::move(spaces), std::move(diagnostic), needsVerification, compact};
}

// Keeps the order of the badges, so comparing with a list checks their sequence as well as their
// presence.
QStringList ids(const Presentation& presentation)
{
    QStringList list;
    for (const Badge& badge : presentation.badges) {
        list << badge.id;
    }
    return list;
}


// The indices are written out rather than computed, so a change of hash, text encoding or modulus
// fails here. The result depends on the text alone, which gives a Space the same colour in every
// run. Later tests rely on two of these rows: 4 for "space:5" and 0 for "space:1".
TEST(LocationColour, IsTheFnv1aHashOfTheTextModuloSix)
{
    struct Case {
        const char* text;
        int index;
    };
    const Case cases[] = {{"", 1},           {"space:1", 0},           {"space:2", 3},
                          {"space:5", 4},    {"runtime-display:1", 1}, {"runtime-display:2", 4}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(Presentation::colorIndex(QString::fromUtf8(c.text)), c.index);
    }
}

TEST(LocationPresentation, LeavesOutWhatEveryWindowOfAOneDisplayOneDesktopMachineShares)
{
    const WorkspaceLocationContext context = oneDisplayOneDesktop();
    // The compact form must equal the empty presentation as a whole, so a leftover status or
    // diagnostic would fail too. For the full form below only the badges are compared.
    const Presentation compact = Presentation::forWindow(window(builtIn, std::vector<std::uint64_t>{1}), context);
    EXPECT_EQ(compact, Presentation::empty());

    const Presentation full = Presentation::forWindow(window(builtIn, std::vector<std::uint64_t>{1}, false), context);
    EXPECT_TRUE(full.badges.empty()) << "the display is found and the only desktop needs no badge";

    // Leaving badges out applies only to a place that is known. With neither display nor Spaces
    // read, both unknown badges appear even on this one-desktop machine, and the Space badge gives
    // its default reason because the window brings no diagnostic.
    const Presentation lost = Presentation::forWindow(window(std::nullopt, std::nullopt, false), context);
    EXPECT_EQ(ids(lost), (QStringList{QStringLiteral("unknown:display"), QStringLiteral("unknown:space")}));
    EXPECT_EQ(lost.badges[1].detail, QStringLiteral("桌面未知：尚未取得精确窗口的空间归属"));
}

TEST(LocationPresentation, ADisplayThatCannotBeDecidedIsShownAsUnknown)
{
    const WorkspaceLocationContext context = twoDisplays();
    // The Space is known here, so an undecided display must not swallow the Space badge: there are
    // still two badges, with the unknown one first. It has no colour index, since there is no
    // display to take a colour from.
    const Presentation undecided = Presentation::forWindow(window(std::nullopt, std::vector<std::uint64_t>{1}), context);
    ASSERT_EQ(undecided.badges.size(), 2u);
    EXPECT_EQ(undecided.badges[0], (Badge{QStringLiteral("unknown:display"), QStringLiteral("questionmark.circle"),
                                          QStringLiteral("屏幕未知"), QStringLiteral("屏幕未知：实时几何无法唯一确定屏幕"),
                                          std::nullopt, false}));

    // An ID that no display of the context has, such as "gone", counts as undecided just like no
    // ID at all. The window's own diagnostic then replaces the default reason in both unknown
    // badges and is also passed on as the diagnostic of the presentation.
    const Presentation explained = Presentation::forWindow(
        window(QStringLiteral("gone"), std::nullopt, true, false, QStringLiteral("窗口边界不可读")), context);
    EXPECT_EQ(explained.badges[0].detail, QStringLiteral("屏幕未知：窗口边界不可读"));
    EXPECT_EQ(explained.badges[1].detail, QStringLiteral("桌面未知：窗口边界不可读"));
    EXPECT_EQ(explained.diagnostic, QStringLiteral("窗口边界不可读"));
}

TEST(LocationPresentation, MarksTheCurrentDisplayAndSpaceOnlyWhenTheReadingIsTrusted)
{
    const WorkspaceLocationContext context = twoDisplays();
    // The window is on the caller's display and on the Space that display shows now, and nothing
    // is in doubt, so both badges carry the mark. The Space badge reads 1 although the Space's
    // number is 6, while its ID and colour come from the number.
    const Presentation current = Presentation::forWindow(window(external, std::vector<std::uint64_t>{6}), context);
    ASSERT_EQ(current.badges.size(), 2u);
    EXPECT_EQ(current.badges[0],
              (Badge{QStringLiteral("display:") + external, QStringLiteral("display"), QStringLiteral("2"),
                     QStringLiteral("屏幕 2 · 外接显示器 · 当前屏幕"), Presentation::colorIndex(external), true}));
    EXPECT_EQ(current.badges[1],
              (Badge{QStringLiteral("space:6"), QStringLiteral("square.stack"), QStringLiteral("1"),
                     QStringLiteral("屏幕 2 · 桌面 1 · 该屏幕当前桌面"), Presentation::colorIndex("space:6"),
                     true}));
    EXPECT_EQ(current.status, std::nullopt);

    // A window that needs verification loses both marks, in the detail texts as well as in
    // isCurrent, and gets a status. The topology is still verified here, so the doubt comes from
    // the window's flag alone.
    const Presentation doubted =
        Presentation::forWindow(window(external, std::vector<std::uint64_t>{6}, true, true), context);
    EXPECT_EQ(doubted.badges[0].detail, QStringLiteral("屏幕 2 · 外接显示器"));
    EXPECT_FALSE(doubted.badges[0].isCurrent);
    EXPECT_EQ(doubted.badges[1].detail, QStringLiteral("屏幕 2 · 桌面 1"));
    EXPECT_FALSE(doubted.badges[1].isCurrent);
    EXPECT_EQ(doubted.status, QStringLiteral("位置待核验"));

    // The opposite doubt: the window is fine but the topology is not verified. Only the Space
    // loses its mark and says so in its detail; the status and the context's diagnostic tell why.
    WorkspaceLocationContext unverified = context;
    unverified.currentStateIsVerified = false;
    unverified.diagnostic = QStringLiteral("拓扑读取失败");
    const Presentation stale = Presentation::forWindow(window(external, std::vector<std::uint64_t>{6}), unverified);
    EXPECT_TRUE(stale.badges[0].isCurrent) << "the current display is the caller's own fact";
    EXPECT_EQ(stale.badges[1].detail, QStringLiteral("屏幕 2 · 桌面 1 · 当前状态待确认"));
    EXPECT_FALSE(stale.badges[1].isCurrent);
    EXPECT_EQ(stale.status, QStringLiteral("当前桌面待确认"));
    EXPECT_EQ(stale.diagnostic, QStringLiteral("拓扑读取失败"));
}

// Walks through the kinds of Space on display 1. The number in a text is the position plus one for
// full-screen and other Spaces as well: Space 5 at position 4 becomes 全屏 5. A Space outside the
// topology has no position, so its detail falls back to the raw number 99, yet it still gets a
// colour from its ID. Space 1 is marked current although the caller is on display 2, because a
// Space's mark refers to the display that holds it.
TEST(LocationPresentation, NamesTheKindAndThePlaceOfASpaceOnItsDisplay)
{
    WorkspaceLocationContext context = twoDisplays();
    struct Case {
        const char* name;
        std::vector<std::uint64_t> spaces;
        Badge badge;
    };
    const Case cases[] = {
        {"a full-screen Space fifth on its display", {5},
         {QStringLiteral("space:5"), QStringLiteral("arrow.up.left.and.arrow.down.right"), QStringLiteral("全屏 5"),
          QStringLiteral("屏幕 1 · 全屏 5"), 4, false}},
        {"another kind of Space", {4},
         {QStringLiteral("space:4"), QStringLiteral("square.stack"), QStringLiteral("特殊空间 4"),
          QStringLiteral("屏幕 1 · 特殊空间 4"), Presentation::colorIndex("space:4"), false}},
        {"a Space the topology lacks", {99},
         {QStringLiteral("space:99"), QStringLiteral("questionmark.square.dashed"), QStringLiteral("桌面待确认"),
          QStringLiteral("空间 99 不在本次拓扑中"), Presentation::colorIndex("space:99"), false}},
        {"the current Space of its display", {1},
         {QStringLiteral("space:1"), QStringLiteral("square.stack"), QStringLiteral("1"),
          QStringLiteral("屏幕 1 · 桌面 1 · 该屏幕当前桌面"), 0, true}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Presentation presentation = Presentation::forWindow(window(builtIn, c.spaces), context);
        ASSERT_EQ(presentation.badges.size(), 2u);
        EXPECT_EQ(presentation.badges[1], c.badge);
    }
    // Index 4 is Space 5. With only its kind changed it keeps its position and so its number, but
    // loses the full-screen word and symbol. This is why the context is not const in this test.
    context.spaces[4].kind = Kind::desktop;
    const Presentation desktop = Presentation::forWindow(window(builtIn, std::vector<std::uint64_t>{5}), context);
    EXPECT_EQ(desktop.badges[1].text, QStringLiteral("5"));
    EXPECT_EQ(desktop.badges[1].symbol, QStringLiteral("square.stack"));
}

TEST(LocationPresentation, AWindowOnSeveralSpacesHasNoSingleSpaceBadge)
{
    const WorkspaceLocationContext context = twoDisplays();
    // The input is unsorted, repeats 3 and holds a Space the topology lacks. Sorted and without
    // the repeat it is 1, 3, 99, so the badge says 3 and not 4. An unknown Space counts too, and
    // with no single Space to stand for, the badge has no colour and no current mark.
    const Presentation presentation =
        Presentation::forWindow(window(builtIn, std::vector<std::uint64_t>{99, 3, 1, 3}), context);
    ASSERT_EQ(presentation.badges.size(), 2u);
    EXPECT_EQ(presentation.badges[1],
              (Badge{QStringLiteral("multiple-spaces"), QStringLiteral("square.stack"), QStringLiteral("多桌面 3"),
                     QStringLiteral("屏幕 1 · 桌面 1 · 该屏幕当前桌面") + QStringLiteral("；")
                         + QStringLiteral("屏幕 1 · 桌面 3") + QStringLiteral("；")
                         + QStringLiteral("空间 99 不在本次拓扑中") + QStringLiteral("；窗口不具有唯一桌面归属"),
                     std::nullopt, false}))
        << "Spaces in topology order, once each, unknown ones last";

    // The two windows name different displays but the same Space, so the colour has to come from
    // the Space's ID alone. Mixing in the display would make the two differ.
    const Presentation twoWindows = Presentation::forWindow(window(builtIn, std::vector<std::uint64_t>{2}), context);
    EXPECT_EQ(twoWindows.badges[1].colorIndex,
              Presentation::forWindow(window(external, std::vector<std::uint64_t>{2}), context).badges[1].colorIndex)
        << "two windows on one Space share its colour";
}

TEST(LocationPresentation, ASavedLocationIsShownWhereTheTopologyStillHoldsIt)
{
    const WorkspaceLocationContext context = twoDisplays();
    WorkspaceLocationEvidence evidence;
    evidence.displayUUID = builtIn;
    evidence.spaceID = 2;
    evidence.spaceUUID = QStringLiteral("S2");
    evidence.displayName = QStringLiteral("内建显示器");
    evidence.spaceLabel = QStringLiteral("桌面 2");

    // The evidence agrees with the topology in display, Space number and Space UUID, so the place
    // is shown with live badges and needs no status.
    const Presentation bound = Presentation::forBinding(WorkspaceLocationBinding::bound(evidence), context);
    EXPECT_EQ(ids(bound), (QStringList{QStringLiteral("display:") + builtIn, QStringLiteral("space:2")}));
    EXPECT_FALSE(bound.badges[0].isCurrent);
    EXPECT_EQ(bound.status, std::nullopt);
    EXPECT_EQ(Presentation::forBinding(WorkspaceLocationBinding::needsConfirmation(evidence, QStringLiteral("原因")), context),
              bound)
        << "the reason of a binding that needs confirmation is not shown";

    const Badge unavailable{QStringLiteral("unknown:saved-location"), QStringLiteral("questionmark.circle"),
                            QStringLiteral("目标位置不可用"), QStringLiteral("目标位置不可用：保存位置不在本次可读取的拓扑中"),
                            std::nullopt, false};
    struct Case {
        const char* name;
        WorkspaceLocationEvidence evidence;
    };
    // Each variant breaks one link of the evidence. A saved UUID outranks the number, so Space 2
    // is refused when its UUID differs. Space 2 exists but belongs to display 1, so it is refused
    // together with display 2. Without a UUID the number decides, and 42 is not in the topology.
    WorkspaceLocationEvidence otherUUID = evidence;
    otherUUID.spaceUUID = QStringLiteral("S2-recreated");  // Space 2 by number, but not the same Space
    WorkspaceLocationEvidence otherDisplay = evidence;
    otherDisplay.displayUUID = external;
    WorkspaceLocationEvidence noUUIDButGone = evidence;
    noUUIDButGone.spaceUUID = std::nullopt;
    noUUIDButGone.spaceID = 42;
    const Case cases[] = {
        {"a Space UUID that matches no Space", otherUUID},
        {"a Space that is not on the saved display", otherDisplay},
        {"a Space number that is gone", noUUIDButGone},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // One failed link replaces both badges with a single one, even where the display could
        // still be found. The saved names move to the status, so the user still learns which place
        // was meant.
        const Presentation fallback = Presentation::forBinding(WorkspaceLocationBinding::bound(c.evidence), context);
        EXPECT_EQ(fallback.badges, std::vector<Badge>{unavailable});
        EXPECT_EQ(fallback.status, QStringLiteral("已保存：内建显示器 · 桌面 2"));
        EXPECT_EQ(fallback.diagnostic, context.diagnostic);
    }
    // This text is built from the evidence alone, without a context. A missing name therefore
    // becomes a placeholder, although display 1 is in the topology above and could have named
    // itself.
    WorkspaceLocationEvidence unnamed = otherUUID;
    unnamed.displayName = std::nullopt;
    unnamed.spaceLabel = std::nullopt;
    EXPECT_EQ(Presentation::savedLocationText(unnamed), QStringLiteral("已保存：屏幕待确认 · 桌面待确认"));

    const Presentation unbound = Presentation::forBinding(WorkspaceLocationBinding::unbound(), context);
    EXPECT_TRUE(unbound.badges.empty());
    EXPECT_EQ(unbound.status, QStringLiteral("位置未绑定"));
    EXPECT_EQ(unbound.diagnostic, QStringLiteral("首个成功加入的独立窗口确定 Scene 的屏幕与桌面"));
}

TEST(LocationPresentation, ASavedLocationOnAOneDisplayMachineShowsOnlyWhatTellsSomething)
{
    WorkspaceLocationEvidence evidence;
    evidence.displayUUID = builtIn;
    evidence.spaceID = 1;
    const WorkspaceLocationContext single = oneDisplayOneDesktop();
    EXPECT_TRUE(Presentation::forBinding(WorkspaceLocationBinding::bound(evidence), single).badges.empty());

    // The new desktop must be entered twice, in the display's list of IDs and in the list of
    // Spaces, for the topology to agree with itself. The desktop now tells something and gets its
    // badge, while the only display still gets none.
    WorkspaceLocationContext twoDesktops = single;
    twoDesktops.displays[0].spaceIDs = {1, 2};
    twoDesktops.spaces.push_back({2, Kind::desktop, std::nullopt, 1});
    EXPECT_EQ(ids(Presentation::forBinding(WorkspaceLocationBinding::bound(evidence), twoDesktops)),
              QStringList{QStringLiteral("space:1")});
}

// A saved place named as the topology reads it now, else as it was saved.
struct PlaceNamesCase {
    const char* name;
    QString displayUUID;
    std::uint64_t spaceID;
    std::optional<QString> spaceUUID;
    std::optional<QString> savedDisplayName;
    std::optional<QString> savedSpaceLabel;
    const char* display;
    const char* desktop;
};

// GoogleTest finds this by argument-dependent lookup and prints the name for a failing parameter.
// Without it the struct would be dumped as raw bytes.
void PrintTo(const PlaceNamesCase& c, std::ostream* os)
{
    *os << c.name;
}

class PlaceNames : public ::testing::TestWithParam<PlaceNamesCase> {};

TEST_P(PlaceNames, FollowTheTopologyReadNow)
{
    const PlaceNamesCase& c = GetParam();
    WorkspaceLocationEvidence evidence;
    evidence.displayUUID = c.displayUUID;
    evidence.spaceID = c.spaceID;
    evidence.spaceUUID = c.spaceUUID;
    evidence.displayName = c.savedDisplayName;
    evidence.spaceLabel = c.savedSpaceLabel;
    // The qualified name is needed: inside this test a bare PlaceNames means the fixture class.
    // The texts are compared as std::string so that a failure prints them readably.
    const Presentation::PlaceNames names = Presentation::placeNames(evidence, twoDisplays());
    EXPECT_EQ(names.display.toStdString(), c.display);
    EXPECT_EQ(names.desktop.toStdString(), c.desktop);
}

// The display and the desktop are looked up independently. In ADisplayGoneKeepsItsSavedName the
// display is gone, yet Space 3 is still found by number and named 桌面 3 from its position 2,
// whereas forBinding would refuse the place. In the UUID case the saved 桌面 5 wins, because a match
// by number would have given 桌面 2. The case names become test names, so they must be unique and
// made of letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(
    LocationPresentation, PlaceNames,
    ::testing::Values(
        PlaceNamesCase{"ReadNowOverWhatWasSaved", external, 6, QStringLiteral("S6"), QStringLiteral("旧名"),
                       QStringLiteral("桌面 6"), "外接显示器", "桌面 1"},
        PlaceNamesCase{"ASpaceGoneKeepsItsSavedLabel", external, 42, std::nullopt, QStringLiteral("旧名"),
                       QStringLiteral("桌面 6"), "外接显示器", "桌面 6"},
        PlaceNamesCase{"ASpaceOfTheSameNumberButAnotherUUIDIsNotIt", builtIn, 2, QStringLiteral("S2-recreated"),
                       std::nullopt, QStringLiteral("桌面 5"), "内建显示器", "桌面 5"},
        PlaceNamesCase{"ADisplayGoneKeepsItsSavedName", QStringLiteral("gone"), 3, std::nullopt,
                       QStringLiteral("旧显示器"), std::nullopt, "旧显示器", "桌面 3"},
        PlaceNamesCase{"NothingSavedNorReadSaysSo", QStringLiteral("gone"), 42, std::nullopt, std::nullopt,
                       std::nullopt, "屏幕待确认", "桌面待确认"}),
    [](const ::testing::TestParamInfo<PlaceNamesCase>& info) { return info.param.name; });

// A window's place in one line, as a list without badges says it: the badges' words.
struct PlaceLineCase {
    const char* name;
    std::optional<QString> display;
    std::optional<std::vector<std::uint64_t>> spaces;
    const char* line;
};

void PrintTo(const PlaceLineCase& c, std::ostream* os)
{
    *os << c.name;
}

class PlaceLine : public ::testing::TestWithParam<PlaceLineCase> {};

// The window is passed without a diagnostic and with no need for verification, so the line depends
// only on its display and Spaces.
TEST_P(PlaceLine, SaysTheDisplayAndTheDesktopInTheBadgesWords)
{
    const PlaceLineCase& c = GetParam();
    EXPECT_EQ(Presentation::placeLine(window(c.display, c.spaces), twoDisplays()).toStdString(), c.line);
}

// For several Spaces the number is a count, not a position: 1, 2 and 3 give 多桌面 3. Spaces that
// were not read (桌面未知) are told apart from a Space that was read but is not in the topology
// (桌面待确认). An unknown display does not hide a known desktop, as the last case shows.
INSTANTIATE_TEST_SUITE_P(
    LocationPresentation, PlaceLine,
    ::testing::Values(
        PlaceLineCase{"TheSecondDesktopOfTheFirstDisplay", builtIn, std::vector<std::uint64_t>{2}, "屏幕 1 · 桌面 2"},
        PlaceLineCase{"TheCurrentDesktopIsNamedAsAnyOther", builtIn, std::vector<std::uint64_t>{1}, "屏幕 1 · 桌面 1"},
        PlaceLineCase{"EachDisplayCountsItsOwnDesktops", external, std::vector<std::uint64_t>{6}, "屏幕 2 · 桌面 1"},
        PlaceLineCase{"AFullScreenSpace", builtIn, std::vector<std::uint64_t>{5}, "屏幕 1 · 全屏 5"},
        PlaceLineCase{"OnEveryDesktopOfItsDisplay", builtIn, std::vector<std::uint64_t>{1, 2, 3}, "屏幕 1 · 多桌面 3"},
        PlaceLineCase{"SpacesNotRead", builtIn, std::nullopt, "屏幕 1 · 桌面未知"},
        PlaceLineCase{"ASpaceTheTopologyLacks", builtIn, std::vector<std::uint64_t>{99}, "屏幕 1 · 桌面待确认"},
        PlaceLineCase{"OnNoDisplayOfTheTopology", std::nullopt, std::vector<std::uint64_t>{2},
                      "屏幕未知 · 桌面 2"}),
    [](const ::testing::TestParamInfo<PlaceLineCase>& info) { return info.param.name; });

} // namespace
} // namespace sorvan::test
