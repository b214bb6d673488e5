/*
 * Checks what a pane displays for each apply state and how it looks over a window. A table fixes
 * the text, indicator and tint of each state, first through the free functions and then through a
 * view built on a model in that state. Further tests change the model and the language under a
 * visible view, and measure the painted tint in a screenshot. The expected texts are Chinese, so a
 * test that switches language has to switch back.
 */
#include "editor/views/WorkspaceApplyPaneState.h"
#include "editor/views/WorkspaceApplyPaneView.h"
#include "localisation/Localization.h"
#include "views/testing/ViewTest.h"

#include <QGridLayout>
#include <QPainter>

namespace sorvan::views {
namespace {

struct PaneStateCase {
    const char* name;
    WorkspaceApplyPaneState state;
    QString text;
    std::optional<QString> symbol;  // none: the spinner
    double tint;
};

// Gives failures the case name instead of a byte dump of the struct.
void PrintTo(const PaneStateCase& c, std::ostream* out)
{
    *out << c.name;
}

// Left empty on purpose: an absent symbol is how a case says that the spinner is expected.
const std::optional<QString> spinner;
const QString dashed = QStringLiteral("rectangle.dashed");

class PaneStates : public ViewTest, public ::testing::WithParamInterface<PaneStateCase> {};

TEST_P(PaneStates, ShowTheirTextIndicatorAndTint)
{
    const PaneStateCase& c = GetParam();
    EXPECT_EQ(text(c.state), c.text);
    EXPECT_EQ(indicatorSymbol(c.state), c.symbol);
    // An exact comparison, which holds because the table repeats the same decimal values.
    EXPECT_EQ(tintOpacity(c.state), c.tint);

    WorkspaceApplyPaneView view(std::make_shared<WorkspaceApplyPaneModel>(QStringLiteral("Mail"), c.state));
    EXPECT_EQ(view.stateText(), c.text);
    // Spinner and symbol exclude each other, so exactly one of them is expected in each state.
    EXPECT_EQ(view.showsSpinner(), !c.symbol);
    EXPECT_EQ(view.shownSymbol(), c.symbol);
}

// Verifying and arranged have the faint tint of 0.025 and the others 0.12. Unconfirmed has an
// empty text, as its pane is closed rather than read. A new state needs a row here.
INSTANTIATE_TEST_SUITE_P(
    AllStates, PaneStates,
    ::testing::Values(
        PaneStateCase{"Searching", WorkspaceApplyPaneState::searching, QStringLiteral("正在查找窗口…"), spinner, 0.12},
        PaneStateCase{"Launching", WorkspaceApplyPaneState::launching, QStringLiteral("正在打开 App…"), spinner, 0.12},
        PaneStateCase{"Choosing", WorkspaceApplyPaneState::choosing, QStringLiteral("请选择要使用的窗口"), dashed, 0.12},
        PaneStateCase{"Arranging", WorkspaceApplyPaneState::arranging, QStringLiteral("正在对齐布局…"), spinner, 0.12},
        PaneStateCase{"Verifying", WorkspaceApplyPaneState::verifying, QStringLiteral("等待布局核验…"),
                      QStringLiteral("clock"), 0.025},
        PaneStateCase{"Arranged", WorkspaceApplyPaneState::arranged, QStringLiteral("已排列"),
                      QStringLiteral("checkmark.circle"), 0.025},
        PaneStateCase{"Pending", WorkspaceApplyPaneState::pending, QStringLiteral("暂无可用窗口，已跳过"), dashed, 0.12},
        PaneStateCase{"Failed", WorkspaceApplyPaneState::failed, QStringLiteral("此位置未完成"), dashed, 0.12},
        PaneStateCase{"Unconfirmed", WorkspaceApplyPaneState::unconfirmed, QString(), dashed, 0.12}),
    [](const auto& info) { return std::string(info.param.name); });

// Puts the language back for the tests that follow.
struct InLanguage {
    explicit InLanguage(AppLanguage language) { Localization::shared().setResolved(language); }
    // Goes back to simplified Chinese whatever was set before, so nested uses do not restore the
    // outer language.
    ~InLanguage() { Localization::shared().setResolved(AppLanguage::simplifiedChinese); }
};

class ApplyPaneView : public ViewTest {};

TEST_F(ApplyPaneView, FollowsItsModelAndTheLanguageWhileShown)
{
    auto model = std::make_shared<WorkspaceApplyPaneModel>(QStringLiteral("Mail"));
    WorkspaceApplyPaneView view(model);
    view.resize(360, 240);
    show(view, Appearance::light);
    EXPECT_EQ(view.stateText(), QStringLiteral("正在查找窗口…"));
    {
        // Lives only for this block. The view must translate its current text when the language
        // changes, with no new state to prompt it, both on entry and when the block ends.
        const InLanguage english(AppLanguage::english);
        EXPECT_EQ(view.stateText(), QStringLiteral("Looking for the window…"));
        model->state.set(WorkspaceApplyPaneState::pending);
        EXPECT_EQ(view.stateText(), QStringLiteral("No window available; skipped"));
        // The accessible name joins title and state, so it has to follow both.
        EXPECT_EQ(view.accessibleName(), QStringLiteral("Mail, No window available; skipped"));
    }
    EXPECT_EQ(view.stateText(), QStringLiteral("暂无可用窗口，已跳过"));
}

// A stand-in for the desktop beneath: a white window with a grey title bar.
class Tile final : public QWidget {
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.fillRect(rect(), Qt::white);
        painter.fillRect(QRect(0, 0, width(), 22), QColor(0xD8, 0xD8, 0xD8));
    }
};

// Lays one pane over a white tile for each state but unconfirmed, then samples the picture to see
// how strongly each tile is dimmed.
TEST_F(ApplyPaneView, DimsItsTileLessOncePlacedAndSeatsTheCardAtTheTop)
{
    constexpr QSize tileSize(320, 200);
    const std::vector<WorkspaceApplyPaneState> states{
        WorkspaceApplyPaneState::searching, WorkspaceApplyPaneState::launching, WorkspaceApplyPaneState::choosing,
        WorkspaceApplyPaneState::arranging, WorkspaceApplyPaneState::verifying, WorkspaceApplyPaneState::arranged,
        WorkspaceApplyPaneState::pending,   WorkspaceApplyPaneState::failed};
    for (const Appearance appearance : {Appearance::light, Appearance::dark}) {
        // Made afresh for each appearance. The tiles, layouts and views are its descendants, so Qt
        // deletes them with it and the raw pointers are valid only within this pass.
        QWidget board;
        auto* grid = new QGridLayout(&board);
        grid->setSpacing(8);
        std::vector<WorkspaceApplyPaneView*> views;
        for (std::size_t index = 0; index < states.size(); ++index) {
            auto* tile = new Tile(&board);
            tile->setFixedSize(tileSize);
            auto* cover = new QGridLayout(tile);
            // Without margins the pane covers the tile exactly, so view coordinates equal tile
            // coordinates.
            cover->setContentsMargins(0, 0, 0, 0);
            auto* view = new WorkspaceApplyPaneView(
                std::make_shared<WorkspaceApplyPaneModel>(QStringLiteral("Safari浏览器"), states[index]), tile);
            cover->addWidget(view);
            views.push_back(view);
            // Three to a row: the eighth tile, index 7, lands in row 2, column 1.
            grid->addWidget(tile, int(index / 3), int(index % 3));
        }
        show(board, appearance);
        const QImage image = screenshot(
            board, appearance == Appearance::dark ? QStringLiteral("states-dark") : QStringLiteral("states-light"));
        ASSERT_FALSE(image.isNull());

        for (std::size_t index = 0; index < states.size(); ++index) {
            const WorkspaceApplyPaneView& view = *views[index];
            const QRect card = view.cardGeometry();
            // Clear of the title bar, which Tile paints 22 high.
            EXPECT_EQ(card.top(), 28);
            // QRect computes its centre in whole pixels from inclusive edges, hence the tolerance
            // of 1.
            EXPECT_NEAR(card.center().x(), tileSize.width() / 2, 1);
            // Between the border and the card, on the white of the window beneath.
            const QPoint inside = view.mapTo(&board, QPoint(20, tileSize.height() - 20));
            // Black at the tint's opacity over white leaves 255 * (1 - tint): 0.12 gives 224 and
            // 0.025 gives 249. Both appearances expect the same values.
            const int expected = int(std::lround(255 * (1 - tintOpacity(states[index]))));
            // The point is in widget coordinates but is used as an image pixel, so the screenshot
            // must have one pixel per unit.
            EXPECT_NEAR(image.pixelColor(inside).red(), expected, 2) << "state " << int(states[index]);
        }
    }
}

} // namespace
} // namespace sorvan::views
