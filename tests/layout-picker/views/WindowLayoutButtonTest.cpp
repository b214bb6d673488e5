/*
 * Tests the button that opens the layout picker: its texts, how the popup opens and closes, the
 * selections it reports, how it is drawn, and how it follows a language change. Mouse and key
 * events are sent straight to the widgets, and processEvents() then lets queued work run before
 * anything is checked. The LayoutButton fixture shows one button in a card and records what its
 * callback receives. A picker belongs to one opening, so tests fetch it again through picker()
 * after reopening.
 */
#include "PickerTestSupport.h"

#include "views/theme/SorvanAccent.h"

#include "layout-picker/views/WindowLayoutButton.h"
#include "layout-picker/views/WindowLayoutCellButton.h"
#include "layout-picker/views/WindowLayoutPointerTracker.h"
#include "localisation/AppLanguage.h"
#include "localisation/testing/InLanguage.h"
#include "views/Appearance.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QMouseEvent>

#include <ostream>

namespace sorvan {
namespace {

using Availability = WindowLayoutButton::Availability;

struct ToolTipCase {
    const char* name;
    Availability availability;
    // No value means no failure. An empty string is still a failure, and the tool tip then ends
    // right after its prefix.
    std::optional<QString> failure;
    QString toolTip;
};

void PrintTo(const ToolTipCase& c, std::ostream* out)
{
    *out << c.name;
}

// The base is already a test fixture, so the parameter comes in through WithParamInterface;
// TestWithParam would bring in a second ::testing::Test base.
class LayoutButtonToolTip : public PickerViewTest, public ::testing::WithParamInterface<ToolTipCase> {};

TEST_P(LayoutButtonToolTip, ShowsTheFailureFirstThenWhatTheStateSays)
{
    const ToolTipCase& c = GetParam();
    // The rule is checked twice: here as a plain function with the language passed in, and below
    // on a real button, which takes no language and has to use the current one.
    EXPECT_EQ(WindowLayoutButton::toolTipText(c.availability, c.failure, AppLanguage::simplifiedChinese), c.toolTip);

    WindowLayoutButton button(services(), [](const WindowLayoutSelection&) {});
    button.setAvailability(c.availability);
    button.setFailure(c.failure);
    EXPECT_EQ(button.toolTip(), c.toolTip);
    EXPECT_EQ(button.isEnabled(), c.availability.isEnabled);
    // The accessible name stays the same in every row; neither a failure nor a disabled state
    // changes it.
    EXPECT_EQ(button.accessibleName(), QStringLiteral("布局窗口"));
}

// The order of precedence is failure, then the reason of a disabled state, then the default title.
// With failure "超时" on a disabled button, the tip is "上次布局未完成：超时" and the reason is dropped. In
// the Enabled row the label "可以执行" is ignored in favour of the default title.
INSTANTIATE_TEST_SUITE_P(
    Cases, LayoutButtonToolTip,
    ::testing::Values(
        ToolTipCase{"Enabled", {true, QStringLiteral("可以执行")}, std::nullopt, QStringLiteral("布局窗口")},
        ToolTipCase{"AFailureWinsOverEnabled", {true, {}}, QStringLiteral("窗口未到位"),
                    QStringLiteral("上次布局未完成：窗口未到位")},
        ToolTipCase{"AnEmptyFailureStillCounts", {true, {}}, QString(), QStringLiteral("上次布局未完成：")},
        ToolTipCase{"InProgressShowsItsLabel", {false, QStringLiteral("正在布局…")}, std::nullopt,
                    QStringLiteral("正在布局…")},
        ToolTipCase{"DisabledShowsWhy", {false, QStringLiteral("不可用：窗口已关闭")}, std::nullopt,
                    QStringLiteral("不可用：窗口已关闭")},
        ToolTipCase{"AFailureWinsOverDisabled", {false, QStringLiteral("不可用：窗口已关闭")},
                    QStringLiteral("超时"), QStringLiteral("上次布局未完成：超时")}),
    [](const ::testing::TestParamInfo<ToolTipCase>& info) { return std::string(info.param.name); });

TEST(LayoutButtonToolTipInEnglish, FollowsTheLanguage)
{
    EXPECT_EQ(WindowLayoutButton::toolTipText({true, {}}, std::nullopt, AppLanguage::english),
              QStringLiteral("Lay Out Window"));
    // Only the prefix is translated; the failure text is inserted as it was given.
    EXPECT_EQ(WindowLayoutButton::toolTipText({true, {}}, QStringLiteral("timed out"), AppLanguage::english),
              QStringLiteral("The last layout did not complete: timed out"));
}

// One button in a shown card, with every selection it reports recorded in order.
class LayoutButton : public PickerViewTest {
protected:
    // Adding the button to the card's layout makes the card its parent, so the card deletes it and
    // the raw pointer stays valid for the whole test.
    void SetUp() override
    {
        auto* layout = new QHBoxLayout(&card);
        button = new WindowLayoutButton(services(), [this](const WindowLayoutSelection& s) { chosen.push_back(s); });
        layout->addWidget(button);
        show(card, views::Appearance::light);
    }

    // Sends a press and a release at the widget's centre. Sending directly bypasses the window
    // system's routing, so the click reaches this widget even while a popup is open or the widget
    // is disabled.
    void click(QWidget& widget)
    {
        const QPointF centre = QRectF(widget.rect()).center();
        for (const QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
            // Qt reports the buttons held after the event: the left one for the press, none for
            // the release.
            QMouseEvent event(type, centre, widget.mapToGlobal(centre), Qt::LeftButton,
                              type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton, Qt::NoModifier);
            QApplication::sendEvent(&widget, &event);
        }
        // Lets work queued by the click, such as opening or closing the popup, run before the
        // caller looks.
        QApplication::processEvents();
    }

    QWidget card;
    WindowLayoutButton* button = nullptr;
    std::vector<WindowLayoutSelection> chosen;
};

TEST_F(LayoutButton, OpensThePickerBelowItselfAndKeepsItOpenWhenACellIsChosen)
{
    EXPECT_FALSE(button->isPresented());
    click(*button);
    ASSERT_TRUE(button->isPresented());
    WindowLayoutPicker* picker = button->picker();
    ASSERT_NE(picker, nullptr);
    EXPECT_EQ(picker->hovered(), std::nullopt);
    // Compared in global coordinates: the popup's top edge may not lie above the button's bottom
    // edge.
    EXPECT_GE(picker->window()->geometry().top(), button->mapToGlobal(QPoint(0, button->height())).y());
    EXPECT_EQ(picker->cells().size(), 23u);

    // Two cells of different templates are clicked in one opening, which also shows that the first
    // choice left the picker usable.
    click(*picker->cell({WindowLayoutTemplate::fourEqual, 1}));
    click(*picker->cell({WindowLayoutTemplate::topTwoBottomOne, 1}));
    EXPECT_EQ(chosen, (std::vector<WindowLayoutSelection>{{WindowLayoutTemplate::fourEqual, 1},
                                                          {WindowLayoutTemplate::topTwoBottomOne, 1}}));
    EXPECT_TRUE(button->isPresented()) << "choosing leaves the picker open";
}

TEST_F(LayoutButton, ThePickerClosesOnEscapeOnAClickOutsideAndOnTheButton)
{
    click(*button);
    ASSERT_TRUE(button->isPresented());
    // Sent to the popup's window rather than to the button, since the open popup is what must
    // react to the key.
    QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QApplication::sendEvent(button->picker()->window(), &escape);
    QApplication::processEvents();
    EXPECT_FALSE(button->isPresented());

    click(*button);
    ASSERT_TRUE(button->isPresented());
    QWidget* popup = button->picker()->window();
    // The position is relative to the popup, so -40, -40 lies above and to the left of it. Qt
    // delivers presses outside an open popup to the popup itself, and this event imitates that.
    const QPointF outside(-40, -40);
    QMouseEvent press(QEvent::MouseButtonPress, outside, popup->mapToGlobal(outside), Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
    QApplication::sendEvent(popup, &press);
    QApplication::processEvents();
    EXPECT_FALSE(button->isPresented());

    click(*button);
    ASSERT_TRUE(button->isPresented());
    // Goes straight to the button without passing through the popup, so it is the button's own
    // action that closes the picker here.
    click(*button);
    EXPECT_FALSE(button->isPresented()) << "the button's action toggles the picker";
}

TEST_F(LayoutButton, ADisabledButtonOpensNothing)
{
    button->setAvailability({false, QStringLiteral("不可用：窗口已关闭")});
    // click() sends its events whatever the enabled state is, so it is the disabled button that
    // has to ignore them.
    click(*button);
    EXPECT_FALSE(button->isPresented());
}

TEST_F(LayoutButton, EachOpeningBuildsANewPickerWithNothingHighlighted)
{
    click(*button);
    WindowLayoutPicker* first = button->picker();
    const QRectF cell = first->cell({WindowLayoutTemplate::twoColumns, 0})->frame();
    const QPoint inside = first->mapToGlobal(cell.center().toPoint());
    // Replaces the tracker's reading of the pointer with a fixed global point, so the result does
    // not depend on where the real cursor is.
    first->tracker()->setPointerPosition([inside] { return inside; });
    // The global position matches the cell, while the local 10, 10 does not have to; the highlight
    // follows the pointer position the tracker reads.
    QMouseEvent move(QEvent::MouseMove, QPointF(10, 10), QPointF(inside), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(first, &move);
    EXPECT_EQ(first->hovered(), (WindowLayoutSelection{WindowLayoutTemplate::twoColumns, 0}));
    EXPECT_TRUE(first->cell({WindowLayoutTemplate::twoColumns, 0})->isHighlighted());

    // The first click closes the picker and the second opens another. The pointer named first is
    // not used after this, since the old picker may already be deleted.
    click(*button);
    click(*button);
    ASSERT_TRUE(button->isPresented());
    EXPECT_EQ(button->picker()->hovered(), std::nullopt);
}

TEST_F(LayoutButton, DrawsItsFaceAndARedBadgeInEveryState)
{
    struct State {
        const char* name;
        Availability availability;
        std::optional<QString> failure;
    };
    // Only the last state carries a failure, so it is the only one that may show a red badge.
    const State states[] = {
        {"enabled", {true, {}}, std::nullopt},
        {"disabled", {false, QStringLiteral("不可用：窗口已关闭")}, std::nullopt},
        {"in-progress", {false, QStringLiteral("正在布局…")}, std::nullopt},
        {"failed", {true, {}}, QStringLiteral("窗口未到位")},
    };
    for (const views::Appearance appearance : {views::Appearance::light, views::Appearance::dark}) {
        for (const State& state : states) {
            SCOPED_TRACE(state.name);
            // A separate button for each state and appearance, so that nothing set in one round
            // can affect the next image.
            WindowLayoutButton alone(services(), [](const WindowLayoutSelection&) {});
            alone.setAvailability(state.availability);
            alone.setFailure(state.failure);
            const QString name = QStringLiteral("%1-%2").arg(
                appearance == views::Appearance::dark ? "dark" : "light", QString::fromUtf8(state.name));
            show(alone, appearance);
            const QImage image = screenshot(alone, name);
            // Asserted first because the pixel position below assumes an image of 30 x 30: x 25
            // and y 5 then fall in the top-right corner.
            ASSERT_EQ(image.size(), QSize(30, 30));
            // The badge sits in the top-right corner.
            const QColor corner = image.pixelColor(25, 5);
            // Thresholds rather than an exact colour, so the check accepts different shades of red
            // in light and dark.
            const bool red = corner.red() > 200 && corner.green() < 120 && corner.blue() < 120;
            EXPECT_EQ(red, state.failure.has_value());
        }
    }
}

TEST_F(LayoutButton, ThePickerHighlightsTheCellUnderThePointer)
{
    for (const views::Appearance appearance : {views::Appearance::light, views::Appearance::dark}) {
        // Set before the click, so the picker that opens in this round is created under the new
        // appearance.
        card.setPalette(views::ViewEnvironment::palette(appearance));
        click(*button);
        WindowLayoutPicker* picker = button->picker();
        ASSERT_NE(picker, nullptr);
        // The frame is in the picker's coordinates. It is mapped to global for the pointer below,
        // and used directly to pick a pixel of the window's image, which relies on the picker
        // starting at the window's origin.
        const QRectF cell = picker->cell({WindowLayoutTemplate::fourEqual, 1})->frame();
        const QPoint inside = picker->mapToGlobal(cell.center().toPoint());
        picker->tracker()->setPointerPosition([inside] { return inside; });
        QMouseEvent move(QEvent::MouseMove, QPointF(1, 1), QPointF(inside), Qt::NoButton, Qt::NoButton,
                         Qt::NoModifier);
        // Sent to the cell, not to the picker, so the tracker has to notice moves that arrive at a
        // child widget.
        QApplication::sendEvent(picker->cell({WindowLayoutTemplate::fourEqual, 1}), &move);
        QApplication::processEvents();
        const QImage image = screenshot(*picker->window(), appearance == views::Appearance::dark
                                                                ? QStringLiteral("picker-dark-fourEqual-1")
                                                                : QStringLiteral("picker-light-fourEqual-1"));
        ASSERT_FALSE(image.isNull());
        const QColor highlighted = image.pixelColor(cell.center().toPoint());
        EXPECT_EQ(highlighted.rgb(), sorvanAccent(appearance).rgb());
        // Closes the picker, so that the click in the next round opens a new one instead of
        // toggling this one shut.
        click(*button);
    }
}

} // namespace
} // namespace sorvan

namespace sorvan {
namespace {

using test::InLanguage;

TEST_F(LayoutButton, TextsFollowALanguageChangeWhileShown)
{
    button->setFailure(QStringLiteral("timed out"));
    click(*button);
    ASSERT_TRUE(button->isPresented());
    // This pointer is kept across the language change, so the checks below show that the existing
    // cell updates its texts without the picker being rebuilt.
    const WindowLayoutCellButton* cell = button->picker()->cell({WindowLayoutTemplate::fullScreen, 0});
    EXPECT_EQ(cell->toolTip(), QStringLiteral("全屏 · 铺满可用区域"));
    EXPECT_EQ(cell->accessibleName(), QStringLiteral("全屏，铺满可用区域"));

    // English applies from here to the end of the test, while the picker is still open.
    const InLanguage english(AppLanguage::english);
    EXPECT_EQ(button->toolTip(), QStringLiteral("The last layout did not complete: timed out"));
    EXPECT_EQ(button->accessibleName(), QStringLiteral("Lay Out Window"));
    EXPECT_TRUE(cell->toolTip().startsWith(QStringLiteral("Full Screen · "))) << cell->toolTip().toStdString();
    // The full-width comma joins the two parts in Chinese; its absence shows that the separator is
    // translated along with the words.
    EXPECT_FALSE(cell->accessibleName().contains(QStringLiteral("，")));
}

} // namespace
} // namespace sorvan
