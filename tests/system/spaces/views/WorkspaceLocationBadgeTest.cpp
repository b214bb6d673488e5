/*
 * Checks the widget that draws a WorkspaceLocationPresentation: a row of chips, one for each
 * badge, and under it a status line when there is a status. Presentations come mostly from
 * forWindow over a small topology, so the tests also cover how the two parts fit together.
 * WorkspaceLocationBadgeStyle turns a badge's colour index and the appearance into a colour, and
 * the tests ask it, or the system colours, for the expected values. A view has to go through
 * show() before its colours and geometry are read, as the appearance and the layout are settled
 * there.
 */
#include "system/spaces/views/WorkspaceLocationBadge.h"
#include "system/spaces/views/WorkspaceLocationBadgeStyle.h"
#include "views/SymbolImage.h"
#include "views/SymbolLabel.h"
#include "views/testing/ViewTest.h"

namespace sorvan::views {
namespace {

using Badge = WorkspaceLocationPresentation::Badge;
using Kind = WorkspaceLocationSpace::Kind;
namespace Style = WorkspaceLocationBadgeStyle;

const QString builtIn = QStringLiteral("37D8832A-2D66-02CA-B9F7-8F30A301B230");
const QString external = QStringLiteral("runtime-display:2");

// Two displays: the built-in one with two desktops and a full-screen Space, an external one
// with one desktop that shows the caller.
WorkspaceLocationContext context(bool verified = true)
{
    WorkspaceLocationContext c;
    c.displays = {{builtIn, QStringLiteral("内建显示器"), {0, 0, 1440, 900}, {1, 2, 3}, 1},
                  {external, QStringLiteral("外接显示器"), {1440, 0, 1920, 1080}, {4}, 4}};
    c.spaces = {{1, Kind::desktop, std::nullopt, 0},
                {2, Kind::desktop, std::nullopt, 1},
                {3, Kind::fullScreen, std::nullopt, 2},
                {4, Kind::desktop, std::nullopt, 0}};
    c.currentDisplayID = external;
    c.currentStateIsVerified = verified;
    // The diagnostic is set only for the unverified topology; it is the text the tooltip of the
    // status line is expected to show.
    if (!verified) {
        c.diagnostic = QStringLiteral("读取屏幕与桌面拓扑：SLSMainConnectionID 返回 0");
    }
    return c;
}

// Passes no window diagnostic and asks for the compact form. The Spaces are a plain vector, so
// this helper cannot express Spaces that were not read.
WorkspaceLocationPresentation live(std::optional<QString> display, std::vector<std::uint64_t> spaces,
                                   bool needsVerification = false, const WorkspaceLocationContext& in = context())
{
    return WorkspaceLocationPresentation::forWindow({std::move(display), std::move(spaces), std::nullopt,
                                                     needsVerification, true},
                                                    in);
}

class LocationBadgeStyle : public ViewTest {};

// The palette has six colours and the index wraps around in both directions. Index 9 gives 9 - 6 =
// 3, and -1 gives 5, where the plain C++ remainder would stay at -1 and point outside the palette.
// A badge without an index gets the secondary colour, which also depends on the appearance.
TEST_F(LocationBadgeStyle, ColoursABadgeByItsIndexInThePaletteOfTheAppearance)
{
    struct Case {
        int index;
        SystemColor dark;
        SystemColor light;
    };
    const Case cases[] = {
        {0, SystemColor::cyan, SystemColor::blue},     {1, SystemColor::mint, SystemColor::teal},
        {2, SystemColor::purple, SystemColor::purple}, {3, SystemColor::orange, SystemColor::brown},
        {4, SystemColor::pink, SystemColor::pink},     {5, SystemColor::blue, SystemColor::indigo},
        {9, SystemColor::orange, SystemColor::brown},  {-1, SystemColor::blue, SystemColor::indigo},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.index);
        EXPECT_EQ(Style::paletteColor(c.index, Appearance::dark), c.dark);
        EXPECT_EQ(Style::paletteColor(c.index, Appearance::light), c.light);
        EXPECT_EQ(Style::chipColor(c.index, Appearance::dark), systemColor(c.dark, Appearance::dark));
        EXPECT_EQ(Style::chipColor(c.index, Appearance::light), systemColor(c.light, Appearance::light));
    }
    EXPECT_EQ(Style::chipColor(std::nullopt, Appearance::dark), secondaryColor(Appearance::dark));
    EXPECT_EQ(Style::chipColor(std::nullopt, Appearance::light), secondaryColor(Appearance::light));
}

// The diagnostic replaces the status in the help text instead of being added to it, since the line
// itself already shows the status.
TEST_F(LocationBadgeStyle, TheStatusLineExplainsItselfWithTheDiagnosticWhenThereIsOne)
{
    WorkspaceLocationPresentation presentation;
    presentation.status = QStringLiteral("位置待核验");
    EXPECT_EQ(Style::statusHelp(presentation), QStringLiteral("位置待核验"));
    presentation.diagnostic = QStringLiteral("窗口所属进程未通过核对");
    EXPECT_EQ(Style::statusHelp(presentation), QStringLiteral("窗口所属进程未通过核对"));
}

// The names are listed by hand, so a symbol newly used by a presentation or by the status line has
// to be added here to be covered. The last one belongs to the status line.
TEST_F(LocationBadgeStyle, EverySymbolAPresentationUsesHasAnIcon)
{
    for (const char* symbol : {"display", "questionmark.circle", "questionmark.square.dashed", "square.stack",
                               "arrow.up.left.and.arrow.down.right", "exclamationmark.circle"}) {
        SCOPED_TRACE(symbol);
        EXPECT_FALSE(SymbolImage::pixmap(QString::fromUtf8(symbol), 12, Qt::black, 1).isNull());
    }
}

class LocationBadge : public ViewTest {};

TEST_F(LocationBadge, DrawsOneChipPerBadgeExplainedByItsDetail)
{
    WorkspaceLocationBadge view(live(external, {4}));
    show(view, Appearance::dark);
    const auto& badges = view.presentation().badges;
    ASSERT_EQ(view.chips().size(), 2u);
    // Chips and badges are paired by index, so this also checks that the row keeps the order of
    // the presentation.
    for (std::size_t i = 0; i < badges.size(); ++i) {
        SCOPED_TRACE(badges[i].id.toStdString());
        const SymbolLabel& chip = *view.chips()[i];
        EXPECT_EQ(chip.text(), badges[i].text);
        EXPECT_EQ(chip.symbol(), badges[i].symbol);
        EXPECT_EQ(chip.toolTip(), badges[i].detail);
        EXPECT_EQ(chip.accessibleName(), badges[i].detail) << "read by its explanation, not its short text";
        EXPECT_EQ(chip.foreground(), Style::chipColor(badges[i].colorIndex, Appearance::dark));
        EXPECT_TRUE(chip.isVisible());
    }
    // QRect::right() is the last column inside the chip, so a strict comparison is enough to rule
    // out an overlap.
    EXPECT_LT(view.chips()[0]->geometry().right(), view.chips()[1]->geometry().left()) << "in one row, in order";
    EXPECT_EQ(view.statusLine(), nullptr);
    screenshot(view, QStringLiteral("current-display-dark"));
}

// The same view is shown in both appearances, so the colours must be worked out again on a change
// and not only when the chips are made. Index 3 is brown in light and orange in dark. The unknown
// badge has no index and follows the secondary colour.
TEST_F(LocationBadge, FollowsTheAppearanceOfItsPalette)
{
    Badge colored{QStringLiteral("space:7"), QStringLiteral("square.stack"), QStringLiteral("7"), QStringLiteral("桌面 7"), 3,
                  false};
    Badge plain = WorkspaceLocationPresentation::unknownBadge(QStringLiteral("space"), QStringLiteral("桌面未知"),
                                                              QStringLiteral("尚未取得精确窗口的空间归属"));
    WorkspaceLocationPresentation presentation;
    presentation.badges = {colored, plain};
    WorkspaceLocationBadge view(presentation);
    show(view, Appearance::light);
    EXPECT_EQ(view.chips()[0]->foreground(), systemColor(SystemColor::brown, Appearance::light));
    EXPECT_EQ(view.chips()[1]->foreground(), secondaryColor(Appearance::light));
    screenshot(view, QStringLiteral("palette-light"));
    show(view, Appearance::dark);
    EXPECT_EQ(view.chips()[0]->foreground(), systemColor(SystemColor::orange, Appearance::dark));
    EXPECT_EQ(view.chips()[1]->foreground(), secondaryColor(Appearance::dark));
    EXPECT_EQ(view.chips()[0]->background(), Style::chipBackground(Appearance::dark));
    screenshot(view, QStringLiteral("palette-dark"));
}

TEST_F(LocationBadge, ShowsTheStatusLineOnlyWhenThereIsAStatus)
{
    struct Case {
        const char* name;
        WorkspaceLocationPresentation presentation;
        std::size_t chips;
        std::optional<QString> status;
        QString help;
    };
    WorkspaceLocationPresentation statusOnly;
    statusOnly.status = QStringLiteral("位置未绑定");
    // Two Spaces still make two chips, the display and one badge for several Spaces, not three.
    // This presentation has no diagnostic, so its help repeats the status, while the stale one is
    // explained by the diagnostic of its topology.
    const WorkspaceLocationPresentation doubted = live(builtIn, {1, 3}, true);
    const WorkspaceLocationPresentation stale = live(builtIn, {2}, false, context(false));
    const Case cases[] = {
        {"nothing to show", WorkspaceLocationPresentation::empty(), 0, std::nullopt, {}},
        {"a status alone", statusOnly, 0, QStringLiteral("位置未绑定"), QStringLiteral("位置未绑定")},
        {"several Spaces, to be verified", doubted, 2, QStringLiteral("位置待核验"), QStringLiteral("位置待核验")},
        {"an unverified topology", stale, 2, QStringLiteral("当前桌面待确认"), *context(false).diagnostic},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (const Appearance appearance : {Appearance::light, Appearance::dark}) {
            WorkspaceLocationBadge view(c.presentation);
            show(view, appearance);
            EXPECT_EQ(view.chips().size(), c.chips);
            // An assertion, because the checks below dereference the status line and it is null
            // without a status.
            ASSERT_EQ(view.statusLine() != nullptr, c.status.has_value());
            if (c.status) {
                EXPECT_EQ(view.statusLine()->text(), *c.status);
                EXPECT_EQ(view.statusLine()->symbol(), QStringLiteral("exclamationmark.circle"));
                EXPECT_EQ(view.statusLine()->toolTip(), c.help);
                EXPECT_EQ(view.statusLine()->foreground(), secondaryColor(appearance));
                // Without chips there is no row to lie under; -1 then lets a line at the very top
                // of the view pass.
                EXPECT_GT(view.statusLine()->geometry().top(), c.chips ? view.chips()[0]->geometry().bottom() : -1)
                    << "under the row";
            }
            const QImage image =
                screenshot(view, QString::fromUtf8(c.name) + (appearance == Appearance::dark ? "-dark" : "-light"));
            // With neither status nor chips there is nothing to capture, so the screenshot is
            // expected to be a null image.
            EXPECT_EQ(image.isNull(), !c.status && c.chips == 0) << "an empty presentation draws nothing";
        }
    }
}

TEST_F(LocationBadge, ReplacesItsChipsWhenThePresentationChanges)
{
    WorkspaceLocationBadge view(live(builtIn, {1, 2}));
    show(view, Appearance::light);
    ASSERT_EQ(view.chips().size(), 2u);
    // A chip carries the ID of its badge as object name, which shows here that the second chip
    // stands for both Spaces at once.
    EXPECT_EQ(view.chips()[1]->objectName(), QStringLiteral("multiple-spaces"));
    view.setPresentation(live(builtIn, {3}));
    show(view, Appearance::light);
    ASSERT_EQ(view.chips().size(), 2u);
    EXPECT_EQ(view.chips()[1]->text(), QStringLiteral("全屏 3"));
    // findChildren searches the whole object tree, so chips that were merely dropped from chips()
    // but still belong to the view would be counted as well.
    EXPECT_EQ(view.findChildren<SymbolLabel*>().size(), 2) << "the old chips are gone";
    // In Qt a child added to a parent that is already visible stays hidden until it is shown
    // explicitly, and it has no useful geometry before the layout has run. The replaced chips must
    // go through both steps.
    for (const SymbolLabel* chip : view.chips()) {
        SCOPED_TRACE(chip->objectName().toStdString());
        EXPECT_TRUE(chip->isVisible()) << "a chip added to a shown badge shows too";
        EXPECT_TRUE(view.rect().contains(chip->geometry())) << "and is laid out inside it";
    }
    screenshot(view, QStringLiteral("full-screen-light"));
}

} // namespace
} // namespace sorvan::views
