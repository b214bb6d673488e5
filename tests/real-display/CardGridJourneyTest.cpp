// The drawer's card grid as a person sees it: the cards of a row side by side at one height
// with their titles on one line, and a list that, after a card was closed and after the drawer
// opened again, shows its first row whole.
#include "RealDisplayTest.h"
#include "SetupFile.h"

#include <QJsonArray>

#include <algorithm>
#include <vector>

namespace sorvan::test {
namespace {

// From the drawer's top-left corner.
const QPoint applicationTab(38, 165);
const QPoint allScope(112, 692);
// The preview's dark ground, as every window card draws it.
const QColor previewGround(0x09, 0x38, 0x47);
// The accent, as a chosen segment is filled.
const QColor accentTeal(0x08, 0x63, 0x73);
// The focus ring: the system's blue in the light appearance.
const QColor ringBlue(0x00, 0x7a, 0xff);

// What one card shows of itself: its preview, and below it the first and last rows of dark
// ink (the title's first, the bottom row's buttons and badges' last).
struct DrawnCard {
    QRect preview;
    int titleTop = -1;
    int lastInk = -1;
};

bool isPreviewGround(QRgb pixel)
{
    const QColor colour(pixel);
    return std::abs(colour.red() - previewGround.red()) <= 24 && std::abs(colour.green() - previewGround.green()) <= 24
        && std::abs(colour.blue() - previewGround.blue()) <= 24;
}

// Text and symbols: dark and grey, unlike the previews' teal.
bool isInk(QRgb pixel)
{
    const int high = std::max({qRed(pixel), qGreen(pixel), qBlue(pixel)});
    const int low = std::min({qRed(pixel), qGreen(pixel), qBlue(pixel)});
    return high < 110 && high - low < 25;
}

// The cards drawn in `area`, top to bottom and left to right: each preview is one connected
// patch of the dark ground (a window's picture lies inside it).
std::vector<DrawnCard> drawnCards(const QImage& screen, const QRect& area)
{
    const QImage image = screen.convertToFormat(QImage::Format_RGB32);
    const QRect bounds = area.intersected(image.rect());
    std::vector<bool> seen(static_cast<std::size_t>(bounds.width() * bounds.height()), false);
    const auto index = [&](QPoint point) {
        return static_cast<std::size_t>((point.y() - bounds.top()) * bounds.width() + point.x() - bounds.left());
    };
    std::vector<DrawnCard> cards;
    for (int y = bounds.top(); y <= bounds.bottom(); ++y) {
        for (int x = bounds.left(); x <= bounds.right(); ++x) {
            if (seen[index({x, y})] || !isPreviewGround(image.pixel(x, y)))
                continue;
            QRect patch(x, y, 1, 1);
            std::vector<QPoint> stack{{x, y}};
            seen[index({x, y})] = true;
            int count = 0;
            while (!stack.empty()) {
                const QPoint at = stack.back();
                stack.pop_back();
                ++count;
                patch = patch.united(QRect(at, QSize(1, 1)));
                for (const QPoint step : {QPoint(1, 0), QPoint(-1, 0), QPoint(0, 1), QPoint(0, -1)}) {
                    const QPoint next = at + step;
                    if (bounds.contains(next) && !seen[index(next)] && isPreviewGround(image.pixel(next))) {
                        seen[index(next)] = true;
                        stack.push_back(next);
                    }
                }
            }
            // A preview is large; specks of the same colour elsewhere are not.
            if (count < 2000)
                continue;
            DrawnCard card{.preview = patch};
            for (int row = patch.bottom() + 1; row <= std::min(patch.bottom() + 90, bounds.bottom()); ++row) {
                for (int column = patch.left(); column <= patch.right(); ++column) {
                    if (isInk(image.pixel(column, row))) {
                        if (card.titleTop < 0)
                            card.titleTop = row;
                        card.lastInk = row;
                        break;
                    }
                }
            }
            cards.push_back(card);
        }
    }
    std::sort(cards.begin(), cards.end(), [](const DrawnCard& a, const DrawnCard& b) {
        return std::abs(a.preview.top() - b.preview.top()) > 40 ? a.preview.top() < b.preview.top()
                                                                 : a.preview.left() < b.preview.left();
    });
    return cards;
}

// How much of `first` in `one` looks as `second` in `other` (same size): the share of pixels
// within a small tolerance in each channel.
double sameShare(const QImage& one, const QRect& first, const QImage& other, const QRect& second)
{
    int same = 0;
    for (int y = 0; y < first.height(); ++y) {
        for (int x = 0; x < first.width(); ++x) {
            const QRgb a = one.pixel(first.topLeft() + QPoint(x, y));
            const QRgb b = other.pixel(second.topLeft() + QPoint(x, y));
            if (std::abs(qRed(a) - qRed(b)) <= 8 && std::abs(qGreen(a) - qGreen(b)) <= 8
                && std::abs(qBlue(a) - qBlue(b)) <= 8)
                ++same;
        }
    }
    return first.isEmpty() ? 0 : double(same) / (first.width() * first.height());
}

// The cards of the first row drawn: those whose preview starts near the first's.
std::vector<DrawnCard> firstRow(const std::vector<DrawnCard>& cards)
{
    std::vector<DrawnCard> row;
    for (const DrawnCard& card : cards) {
        if (std::abs(card.preview.top() - cards.front().preview.top()) <= 40)
            row.push_back(card);
    }
    return row;
}

// A preview cut at the list's top is lower than any screen's shape makes it (16:9 at most).
bool isWhole(const DrawnCard& card)
{
    return card.preview.height() >= card.preview.width() * 9 / 16 - 2;
}

class CardGridJourney : public RealDisplayTest {
protected:
    // The default desktop with five more TextEdit windows, so that the App tab's list under
    // "All" is longer than the drawer.
    QString setupWithManyWindows()
    {
        QJsonObject setup = defaultSetupFile();
        QJsonArray windows = setup.value(QStringLiteral("windows")).toArray();
        for (int index = 0; index < 5; ++index) {
            windows.append(QJsonObject{
                {QStringLiteral("number"), 300 + index},
                {QStringLiteral("ownerPID"), 1388},
                {QStringLiteral("bounds"), QJsonObject{{QStringLiteral("x"), 120 + 40 * index},
                                                       {QStringLiteral("y"), 100 + 30 * index},
                                                       {QStringLiteral("width"), 600},
                                                       {QStringLiteral("height"), 420}}},
                {QStringLiteral("spaces"), QJsonArray{1}},
                {QStringLiteral("title"), QStringLiteral("Chapter %1").arg(index + 1)},
            });
        }
        setup.insert(QStringLiteral("windows"), windows);
        return writeSetupFile(folder, QStringLiteral("many-windows.json"), setup);
    }

    // The grid's column of the drawer: right of the tabs, below the header, above the footer.
    static QRect gridArea(const NativeWindow& drawer)
    {
        return QRect(drawer.geometry.topLeft() + QPoint(80, 60), QSize(drawer.geometry.width() - 84, 560));
    }

    // Waits until the drawer shows `count` cards or more; what it shows then.
    std::vector<DrawnCard> waitForCards(const NativeWindow& drawer, std::size_t count, QImage* seen = nullptr)
    {
        std::vector<DrawnCard> cards;
        waitForScreen(
            [&](const QImage& screen) {
                cards = drawnCards(screen, gridArea(drawer));
                return cards.size() >= count;
            },
            seen);
        return cards;
    }

    // Every card of the first row shares its top, its title line and its bottom row.
    static void expectOneRow(const std::vector<DrawnCard>& row, const char* when)
    {
        ASSERT_GE(row.size(), 2u) << when << ": fewer than two cards in the first row";
        for (const DrawnCard& card : row) {
            EXPECT_TRUE(isWhole(card)) << when << ": the preview at x " << card.preview.left() << " is cut to "
                                       << card.preview.width() << " x " << card.preview.height();
            EXPECT_NEAR(card.preview.top(), row.front().preview.top(), 1) << when << ": card at x " << card.preview.left();
            EXPECT_NEAR(card.titleTop, row.front().titleTop, 1) << when << ": title of the card at x " << card.preview.left();
            EXPECT_NEAR(card.lastInk, row.front().lastInk, 1) << when << ": bottom row of the card at x " << card.preview.left();
        }
    }

    QTemporaryDir folder;
};

TEST_F(CardGridJourney, AClosedCardLeavesTheFirstRowWholeAndTheDrawerOpenedAgainStartsAtTheTop)
{
    const QString setup = setupWithManyWindows();
    ASSERT_FALSE(setup.isEmpty());
    ASSERT_NO_FATAL_FAILURE(startSorvan({}, setup));
    const auto opened = openDrawer();
    ASSERT_TRUE(opened) << "the drawer did not open";
    const auto drawer = waitForSettledWindow([&](const NativeWindow& window) { return window.id == opened->id; });
    ASSERT_TRUE(drawer) << "the drawer did not come to rest";
    x().glideTo(drawer->geometry.topLeft() + QPoint(38, 40));
    x().glideTo(drawer->geometry.topLeft() + applicationTab);
    x().click();
    x().glideTo(drawer->geometry.topLeft() + allScope);
    x().click();
    // "All" chosen: its segment turns to the accent's teal.
    const QRect allSegment(drawer->geometry.topLeft() + allScope + QPoint(-28, -5), QSize(8, 10));
    ASSERT_TRUE(waitForScreen([&](const QImage& screen) { return shareOf(screen, allSegment, accentTeal, 24) > 0.8; }))
        << "\"All\" was not chosen";
    // Eight windows: four rows, the last beyond the drawer's bottom.
    QImage withAll;
    const std::vector<DrawnCard> before = waitForCards(*drawer, 6, &withAll);
    screenshot(QStringLiteral("all"));
    ASSERT_GE(before.size(), 6u) << "the App tab shows " << before.size() << " cards under All";
    const int firstTop = before.front().preview.top();
    ASSERT_NO_FATAL_FAILURE(expectOneRow(firstRow(before), "under All"));

    // Closes the right card of the last row drawn whole, whose next card lies below the list.
    const auto lastWhole = std::find_if(before.rbegin(), before.rend(), [](const DrawnCard& card) {
        return isWhole(card) && card.lastInk > card.titleTop + 20;
    });
    ASSERT_NE(lastWhole, before.rend());
    const QPoint close(lastWhole->preview.right() - 15, lastWhole->lastInk - 8);
    const qsizetype mark = sorvan().lineCount();
    x().glideTo(close);
    x().click();
    // The window closed, and TextEdit's windows read again without it.
    ASSERT_FALSE(sorvan().waitForLine(QRegularExpression(QStringLiteral("window close verified app=com.apple.TextEdit")),
                                      mark).isEmpty())
        << "the window did not close";
    ASSERT_FALSE(sorvan().waitForLine(QRegularExpression(QStringLiteral(
                                          "window discovery app=com.apple.TextEdit pid=1388 AXWindows=5 ")),
                                      mark).isEmpty())
        << "TextEdit's windows were not read again";
    // Once the list settled: its first row starts where it did, or lower under the banner
    // that says the window closed, never cut.
    std::vector<DrawnCard> after;
    QImage closed;
    ASSERT_TRUE(sorvan().waitUntil([&] {
        closed = x().capture();
        after = drawnCards(closed, gridArea(*drawer));
        return !after.empty() && isWhole(after.front());
    })) << "the first row drawn is cut at the list's top";
    screenshot(QStringLiteral("closed"));
    EXPECT_GE(after.front().preview.top(), firstTop) << "the list stays scrolled past its first row";
    // The list did not move to another card: its first card is the one it was.
    EXPECT_GT(sameShare(withAll, before.front().preview, closed,
                        QRect(after.front().preview.topLeft(), before.front().preview.size())),
              0.95)
        << "the first card drawn is another than before the close";
    // The click on the close button left the keyboard where it was: no other card took it.
    const double ring = shareOf(closed, gridArea(*drawer), ringBlue, 24);
    EXPECT_LT(ring * gridArea(*drawer).width() * gridArea(*drawer).height(), 300)
        << "a card shows the focus ring after the close";
    ASSERT_NO_FATAL_FAILURE(expectOneRow(firstRow(after), "after the close"));

    // Put away and opened again: the first row where it was at first.
    x().glideTo(statusItem());
    x().click();
    ASSERT_TRUE(waitForWindowGone([&](const NativeWindow& window) { return window.id == drawer->id; }))
        << "the drawer did not go away";
    const auto reopened = openDrawer();
    ASSERT_TRUE(reopened) << "the drawer did not open again";
    ASSERT_TRUE(waitForSettledWindow([&](const NativeWindow& window) { return window.id == reopened->id; }));
    std::vector<DrawnCard> again;
    EXPECT_TRUE(sorvan().waitUntil([&] {
        again = drawnCards(x().capture(), gridArea(*reopened));
        return !again.empty() && std::abs(again.front().preview.top() - firstTop) <= 1;
    })) << "opened again, the first row is at " << (again.empty() ? -1 : again.front().preview.top()) << ", not at "
        << firstTop;
    screenshot(QStringLiteral("reopened"));
    if (!again.empty())
        expectOneRow(firstRow(again), "opened again");
}

// A click on the App tab's first card brings its window to the front, and the banner says so;
// the pointer then rests on the second card's ✕ while the banner comes and goes. The card under
// it stays where it is the whole time: a second click would land where it was aimed.
TEST_F(CardGridJourney, ABannerComesAndGoesWithoutMovingTheCardUnderThePointer)
{
    ASSERT_NO_FATAL_FAILURE(startSorvan());
    const auto opened = openDrawer();
    ASSERT_TRUE(opened) << "the drawer did not open";
    const auto drawer = waitForSettledWindow([&](const NativeWindow& window) { return window.id == opened->id; });
    ASSERT_TRUE(drawer) << "the drawer did not come to rest";
    x().glideTo(drawer->geometry.topLeft() + applicationTab);
    x().click();
    const std::vector<DrawnCard> cards = waitForCards(*drawer, 2);
    ASSERT_GE(cards.size(), 2u) << "the App tab shows " << cards.size() << " cards";
    const DrawnCard& aimed = cards[1];
    const QPoint close(aimed.preview.right() - 15, aimed.lastInk - 8);
    // The success mark, the banner's one mint drawing, shows anywhere in the drawer's top part.
    const QColor mint(0x00, 0xc7, 0xbe);
    const QRect top(drawer->geometry.topLeft(), QSize(drawer->geometry.width(), 200));
    const QImage quiet = x().capture();
    const auto bannerShown = [&](const QImage& screen) { return boundsOfNew(quiet, screen, top, mint, 24).width() >= 8; };

    x().glideTo(cards[0].preview.center());
    x().click();
    x().glideTo(close);
    QImage during;
    ASSERT_TRUE(waitForScreen(bannerShown, &during)) << "no banner said the window came to the front";
    screenshot(QStringLiteral("banner-shown"));
    QImage after;
    ASSERT_TRUE(waitForScreen([&](const QImage& screen) { return !bannerShown(screen); }, &after))
        << "the banner did not go";
    screenshot(QStringLiteral("banner-gone"));
    // The card under the pointer, with the banner and without it.
    const auto under = [&](const QImage& screen) {
        for (const DrawnCard& card : drawnCards(screen, gridArea(*drawer))) {
            if (card.preview.left() <= close.x() && close.x() <= card.preview.right()
                && card.preview.top() <= close.y() && close.y() <= card.lastInk + 4)
                return card.preview;
        }
        return QRect();
    };
    const QRect withBanner = under(during);
    const QRect withoutBanner = under(after);
    EXPECT_TRUE(withBanner.isValid()) << "no card under the pointer while the banner shows";
    EXPECT_EQ(withBanner, withoutBanner) << "the card under the pointer moved as the banner went";
    EXPECT_EQ(withoutBanner, aimed.preview) << "the card under the pointer is not where it was aimed at";
}

} // namespace
} // namespace sorvan::test
