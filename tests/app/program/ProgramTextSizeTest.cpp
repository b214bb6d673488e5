// The smallest texts a person reads on the desktop, the drawer and the editor: capitals of at
// least 9 pixels, as the fonts draw them.
#include "ProgramEndToEnd.h"

#include "editor/views/WorkspaceEditorApplicationList.h"
#include "editor/views/WorkspaceEditorApplicationRow.h"
#include "editor/views/WorkspaceEditorView.h"
#include "overview/views/CardCircleButton.h"
#include "overview/views/CategoryTab.h"
#include "overview/views/ScopePicker.h"
#include "overview/views/WindowLocationBadges.h"
#include "overview/views/WorkspaceOverviewCard.h"
#include "platform/sim/views/SimDesktopDrawing.h"
#include "system/spaces/views/WorkspaceLocationBadge.h"
#include "views/SymbolLabel.h"

#include <QFontMetricsF>
#include <QPushButton>
#include <QLabel>

#include <functional>
#include <optional>
#include <ostream>

namespace sorvan::test {
namespace {

// Runs the program once per case, up to the open editor, and measures the capitals of the one font
// that case picks out. Each case carries a function that is handed the prepared fixture and
// returns a font, or nothing when its text is not found. The fixture is declared ahead because the
// case type names it in that function's signature, while the fixture itself takes the case type as
// its parameter. Set-up gathers what the functions read, and its order matters: the card badges'
// font is taken on the App tab, before the Scene's editor opens.
class TextSizes;

struct TextSizeCase {
    const char* name;
    // The font of the text, found on the screen; none when the text is not there.
    std::function<std::optional<QFont>(TextSizes&)> font;
};

// GoogleTest finds this by argument-dependent lookup, so a failure shows the case's name instead
// of the struct's raw bytes.
void PrintTo(const TextSizeCase& c, std::ostream* out)
{
    *out << c.name;
}

// The default desktop, the drawer's window cards looked at, and the Scene's editor open.
class TextSizes : public ProgramEndToEnd, public ::testing::WithParamInterface<TextSizeCase> {
public:
    using ProgramEndToEnd::program;
    using ProgramEndToEnd::shownCards;

    void SetUp() override
    {
        ProgramEndToEnd::SetUp();
        startShowing(defaultSetup());
        openTab(OverviewCategory::application);
        // Every window, with the badges that tell where each is.
        clickOn(*console()->scopePicker()->segment(OverviewWindowScope::all));
        for (const WindowLocationBadges* badges : shownCards<WindowLocationBadges>()) {
            // The first badges with a capsule decide. The font is kept as a copy, so its case
            // needs no card after the tab changes.
            if (!badges->capsules().empty() && !cardBadgeFont)
                cardBadgeFont = badges->capsules().front()->font();
        }
        openTab(OverviewCategory::workspace);
        // Stops before front() below, which must not be called on an empty list.
        ASSERT_EQ(shownCards<WorkspaceOverviewCard>().size(), 1);
        clickOn(*shownCards<WorkspaceOverviewCard>().front()->editButton());
        editor = shownEditor();
        // A fatal failure in set-up keeps the test body from running, so the cases use the editor
        // without a null check.
        ASSERT_NE(editor, nullptr);
    }

    WorkspaceEditorView* editor = nullptr;
    // Of the window cards' location badges, on the drawer's App tab.
    std::optional<QFont> cardBadgeFont;
};

TEST_P(TextSizes, HaveCapitalsOfAtLeastNinePixels)
{
    const std::optional<QFont> font = GetParam().font(*this);
    ASSERT_TRUE(font) << "the text is not on the screen";
    // Rounded to whole pixels first: a cap height of 8.5 counts as 9 and passes, 8.4 counts as 8
    // and fails.
    EXPECT_GE(qRound(QFontMetricsF(*font).capHeight()), 9) << "at " << font->pixelSize() << " px";
}

INSTANTIATE_TEST_SUITE_P(
    Texts, TextSizes,
    ::testing::Values(
        TextSizeCase{"ViewerSpaceDigits",
                     [](TextSizes& test) -> std::optional<QFont> {
                         // Built here rather than read from a label: the viewer's font, with the
                         // size rounded because setPixelSize takes whole pixels.
                         QFont font = test.program->viewer()->font();
                         font.setPixelSize(qRound(sim::spaceDigitPixelSize));
                         font.setBold(true);
                         return font;
                     }},
        TextSizeCase{"DrawerTabLabels", [](TextSizes&) -> std::optional<QFont> { return CategoryTab::titleFont(); }},
        TextSizeCase{"EditorSizeLabel",
                     [](TextSizes& test) -> std::optional<QFont> { return test.editor->screenSizeLabel()->font(); }},
        TextSizeCase{"EditorWindowSubtitles",
                     [](TextSizes& test) -> std::optional<QFont> {
                         for (const WorkspaceEditorApplicationRow* row : test.editor->applicationList()->windowRows()) {
                             if (row->windowTitleLabel() && row->windowTitleLabel()->isVisible())
                                 return row->windowTitleLabel()->font();
                         }
                         // No visible title fails the test as a missing text, rather than passing
                         // unmeasured.
                         return std::nullopt;
                     }},
        TextSizeCase{"EditorCountBadges",
                     [](TextSizes& test) -> std::optional<QFont> {
                         // Takes the first row whose badge has a chip; unlike the subtitles,
                         // visibility is not asked.
                         for (const WorkspaceEditorApplicationRow* row : test.editor->applicationList()->windowRows()) {
                             if (row->badge() && !row->badge()->chips().empty())
                                 return row->badge()->chips().front()->font();
                         }
                         return std::nullopt;
                     }},
        TextSizeCase{"DrawerCardBadges",
                     [](TextSizes& test) -> std::optional<QFont> { return test.cardBadgeFont; }}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace sorvan::test
