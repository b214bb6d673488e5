// The drawer's real cards side by side in one grid row: whatever each shows, a row reads as
// one, every card as high as the others, every title on one line.
#include "CardTestSupport.h"

#include "model/WorkspaceLayoutTemplate.h"
#include "overview/views/CardGrid.h"
#include "overview/views/OverviewCardViewFactory.h"
#include "overview/views/PlaceholderCard.h"
#include "overview/views/WindowOverviewCard.h"
#include "overview/views/WorkspaceOverviewCard.h"
#include "views/testing/ViewTest.h"

#include <optional>
#include <ostream>
#include <string>
#include <vector>

namespace sorvan::test {
namespace {

// What a card of the row shows. The fixture's displays differ in shape: 1 is 1440 × 900 (16:10),
// 2 is 1920 × 1080 (16:9), so a window's preview is higher on 1 than on 2.
enum class Card {
    windowOnDisplay1,
    windowOnDisplay2,
    windowOffEveryScreen, // no place: the preview falls back to 16:9
    minimisedWindow,      // the Dock mark over its preview
    longTitle,
    fileManagerWindow,    // mapped, on display 1, with location badges
    unreadableApplication,
    sceneWithLayout,
    sceneWithoutLayout,   // only the name row
    placeholder,
};

// The cards from left to right, at least one: layOut subtracts one from their count and the test
// takes the first key. The name is also the test's suffix, so it keeps to letters and digits.
struct RowCase {
    const char* name;
    std::vector<Card> cards;
};

void PrintTo(const RowCase& c, std::ostream* os)
{
    *os << c.name;
}

WorkspaceLocationPresentation locationBadges()
{
    WorkspaceLocationPresentation location;
    location.badges = {WorkspaceLocationPresentation::Badge{QStringLiteral("display:1"), QStringLiteral("display"),
                                                            QStringLiteral("屏幕 1"), QStringLiteral("内建显示器"), 0,
                                                            true}};
    return location;
}

OverviewWorkspaceCard scene(const QString& name, bool withLayout)
{
    OverviewWorkspaceCard card;
    card.id = QUuid::createUuid();
    card.name = name;
    card.memberCount = 1;
    card.runtimeStatus = WorkspaceRuntimeStatus::closed();
    if (withLayout) {
        const std::vector<QUuid> leaves{QUuid::createUuid(), QUuid::createUuid()};
        // The result is dereferenced at once, so the number of leaf IDs has to suit the template:
        // two for two columns. The member below takes the first leaf, and the second has none.
        card.layout = *makeLayoutDefinition(WorkspaceLayoutTemplate::twoColumns, leaves);
        WorkspaceMemberDefinition mail;
        mail.memberID = QUuid::createUuid();
        mail.applicationBundleIdentifier = QStringLiteral("com.apple.mail");
        mail.layoutLeafID = leaves[0];
        card.members = {mail};
    }
    return card;
}

// Builds the data the factory turns into a real card. A window's bounds decide its display: x 1640
// is beyond the 1440 that display 1 is wide, and 9000 is beyond both displays.
OverviewCardContent contentOf(Card card)
{
    switch (card) {
    case Card::windowOnDisplay1:
        return applicationCardOf(mailWindow(1, QStringLiteral("收件箱"), {100, 100, 800, 600}));
    case Card::windowOnDisplay2:
        return applicationCardOf(mailWindow(2, QStringLiteral("草稿"), {1640, 125, 960, 398}));
    case Card::windowOffEveryScreen:
        return applicationCardOf(mailWindow(3, QStringLiteral("别处"), {9000, 9000, 400, 300}));
    case Card::minimisedWindow: {
        OverviewApplicationCard window = mailWindow(4, QStringLiteral("已发送"), {100, 100, 800, 600});
        window.isMinimized = true;
        return applicationCardOf(window);
    }
    case Card::longTitle:
        // If this title wrapped, its rectangle would be higher than its neighbours', which the
        // test compares.
        return applicationCardOf(mailWindow(5,
                                            QStringLiteral("一个很长很长很长很长很长很长很长很长很长很长的窗口标题，"
                                                           "长到一行放不下"),
                                            {100, 100, 800, 600}));
    case Card::fileManagerWindow: {
        FinderOverviewCard window = finderCardOf(finderSnapshot(7, QStringLiteral("下载"), WorkspaceRect(80, 80, 700, 450)));
        window.location = locationBadges();
        return window;
    }
    case Card::unreadableApplication:
        return OverviewUnavailableApplicationCard{LiveProcessIdentity{QStringLiteral("com.example.Editor"), 44, std::nullopt},
                                                  QStringLiteral("编辑器"), true, QStringLiteral("辅助功能未授权")};
    case Card::sceneWithLayout:
        return scene(QStringLiteral("写作"), true);
    case Card::sceneWithoutLayout:
        return scene(QStringLiteral("没有布局"), false);
    // layOut does not ask for this one, as it makes a PlaceholderCard without content; the case
    // keeps the switch complete and ends at the empty value below.
    case Card::placeholder:
        break;
    }
    return {};
}

// The title's rectangle of a card that has one, in the grid's coordinates.
std::optional<QRectF> titleInGrid(const QWidget& card)
{
    // Cards give their title in their own coordinates; adding the card's position in the grid
    // makes titles of different cards comparable. Any other kind of card gives no rectangle, and
    // the test skips its title checks.
    QRectF title;
    if (const auto* window = qobject_cast<const WindowOverviewCard*>(&card))
        title = window->titleRect();
    else if (const auto* scene = qobject_cast<const WorkspaceOverviewCard*>(&card))
        title = scene->nameRect();
    else
        return std::nullopt;
    return title.translated(card.pos());
}

class CardRow : public views::ViewTest, public ::testing::WithParamInterface<RowCase> {
protected:
    // The cards of the case in one grid row, in a grid wide enough for all of them.
    CardGrid& layOut(const std::vector<Card>& cards)
    {
        // Meant for one call per test: the grid keeps cards by key, the keys here are mere
        // positions and update is empty, so a second set would still show cards of the first.
        std::vector<CardGrid::Item> items;
        for (std::size_t index = 0; index < cards.size(); ++index) {
            const Card card = cards[index];
            CardGrid::Item item{.key = QString::number(index), .make = {}, .update = {}};
            if (card == Card::placeholder)
                item.make = [](QWidget* parent) -> QWidget* { return new PlaceholderCard(parent); };
            else
                item.make = [this, card](QWidget* parent) { return factory.makeCard(contentOf(card), parent); };
            items.push_back(std::move(item));
        }
        grid.setItems(std::move(items));
        // Columns of 200: as a drawer at 1920 × 1200 lays them out.
        const int width = qRound(2 * CardGrid::padding + cards.size() * 200 + (cards.size() - 1) * CardGrid::spacing);
        // With padding and spacing of 14, three cards give 28 + 600 + 28 = 656: room for three
        // columns of at least 180 (596) but not for four (790), so they fill exactly one row.
        show(grid, views::Appearance::light);
        grid.resize(width, 600);
        return grid;
    }

    // Declared in order of need: the world takes the loop, the factory takes both and the
    // operations. The grid comes last and so is destroyed first, along with the cards the factory
    // made.
    VirtualLoop loop;
    CardWorld world{loop};
    std::shared_ptr<RecordingCardOperations> operations = std::make_shared<RecordingCardOperations>();
    OverviewCardViewFactory factory{MainExecutor(loop.executor()), world.services, operations};
    CardGrid grid;
};

// Place and height are compared with the first card, titles with the first card that has one,
// while the loop gathers the greatest height a card asks for. Equal heights and that maximum
// together rule out both a card cut short and a row with spare height.
TEST_P(CardRow, EveryCardIsAsHighAsTheRowAndEveryTitleOnOneLine)
{
    const std::vector<Card>& cards = GetParam().cards;
    CardGrid& grid = layOut(cards);
    // Taken before the checks, so a failing row leaves its picture too.
    screenshot(grid, QString::fromUtf8(GetParam().name));
    const QStringList keys = grid.keys();
    // The loop below goes by the grid's keys, so a card that was dropped would otherwise go
    // unnoticed.
    ASSERT_EQ(keys.size(), static_cast<qsizetype>(cards.size()));
    const QRect first = grid.card(keys.front())->geometry();
    std::optional<QRectF> firstTitle;
    int highest = 0;
    for (const QString& key : keys) {
        const QWidget& card = *grid.card(key);
        // What the card itself asks for at its column's width, not the height the row gave it,
        // which would make the last check compare the row with itself.
        highest = std::max(highest, card.hasHeightForWidth() ? card.heightForWidth(card.width())
                                                             : card.sizeHint().height());
        // An equal top also shows that no card slipped to a second row.
        EXPECT_EQ(card.geometry().top(), first.top()) << "card " << key.toStdString();
        EXPECT_EQ(card.geometry().height(), first.height()) << "card " << key.toStdString();
        const std::optional<QRectF> title = titleInGrid(card);
        if (!title)
            continue;
        if (!firstTitle)
            firstTitle = title;
        EXPECT_EQ(title->top(), firstTitle->top()) << "title of card " << key.toStdString();
        EXPECT_EQ(title->height(), firstTitle->height()) << "title of card " << key.toStdString();
        // The title stays inside its card, clear of the bottom row of buttons.
        EXPECT_LE(title->bottom(), card.geometry().bottom() + 1 - WindowOverviewCard::padding
                                       - WindowOverviewCard::bottomRowHeight)
            << "title of card " << key.toStdString();
    }
    // The row is as high as its highest card needs, no higher.
    EXPECT_EQ(first.height(), highest);
}

// The first row leads with the lower preview: at a width of 160, 16:9 is 90 high and 16:10 is 100,
// so the first card has to make up the difference. Beside a placeholder, which has no title, only
// places and heights are compared.
INSTANTIATE_TEST_SUITE_P(
    Rows, CardRow,
    ::testing::Values(RowCase{"WindowsOnDisplaysOfDifferentShapes", {Card::windowOnDisplay2, Card::windowOnDisplay1}},
                      RowCase{"AWindowWithoutAPlaceBesideOneWithAPlace",
                              {Card::windowOffEveryScreen, Card::windowOnDisplay1, Card::unreadableApplication}},
                      RowCase{"AMinimisedWindowAndALongTitle",
                              {Card::minimisedWindow, Card::longTitle, Card::windowOnDisplay2}},
                      RowCase{"FileManagerAndApplicationWindows",
                              {Card::fileManagerWindow, Card::windowOnDisplay2, Card::placeholder}},
                      RowCase{"APlaceholderBesideWindows", {Card::windowOnDisplay2, Card::placeholder, Card::windowOnDisplay1}},
                      RowCase{"ScenesWithAndWithoutALayout", {Card::sceneWithoutLayout, Card::sceneWithLayout}},
                      RowCase{"AScenePlaceholder", {Card::sceneWithLayout, Card::placeholder}},
                      RowCase{"ASceneBesideAWindow", {Card::sceneWithLayout, Card::windowOnDisplay1}}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace sorvan::test
