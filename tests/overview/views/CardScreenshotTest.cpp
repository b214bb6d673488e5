/*
 * Draws the overview's cards and the detached preview as real widgets in light and dark and takes
 * a picture of each scene. A case picks a row of card models, the factory turns them into widgets,
 * Ground lays them side by side, and the picture is taken once Ground is shown. The expectation
 * stated in each test is that the picture is not null, so the value lies in running the drawing
 * code for many kinds and states.
 */
#include "CardTestSupport.h"

#include "model/WorkspaceLayoutTemplate.h"
#include "overview/views/FinderPreviewContent.h"
#include "overview/views/OverviewCardViewFactory.h"
#include "overview/views/PanelChrome.h"
#include "system/finder/views/FinderLocationIconProvider.h"
#include "views/testing/ViewTest.h"

#include <QHBoxLayout>
#include <QPainter>

#include <functional>
#include <memory>
#include <ostream>

namespace sorvan::test {
namespace {

using State = OverviewCardActionState;

// Cards side by side on the drawer's ground, as the grid lays them out.
class Ground final : public QWidget {
public:
    // The same 14 pixels around the row and between the cards, so the gaps look even.
    Ground()
    {
        auto* row = new QHBoxLayout(this);
        row->setContentsMargins(14, 14, 14, 14);
        row->setSpacing(14);
    }

    // The height is derived from the width, so the widget must answer heightForWidth; a plain
    // QWidget without a layout answers -1. The cast relies on the constructor having installed the
    // row. Alignment to the top keeps cards of different heights on one upper edge.
    void add(QWidget* card, int width)
    {
        card->setFixedSize(width, card->heightForWidth(width));
        static_cast<QHBoxLayout*>(layout())->addWidget(card, 0, Qt::AlignTop);
    }

protected:
    // The colour is worked out from the palette at each paint, so the ground follows the
    // appearance it is shown in without being told separately.
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.fillRect(rect(), PanelChrome::windowBackground(views::appearanceOf(palette())));
    }
};

OverviewWorkspaceCard sceneCard(const QString& name, WorkspaceRuntimeStatus status, bool withLayout)
{
    OverviewWorkspaceCard card;
    card.id = QUuid::createUuid();
    card.name = name;
    // Set even when there is no layout, so the Scene without one is drawn as lacking a layout and
    // not as lacking windows.
    card.memberCount = 2;
    card.runtimeStatus = std::move(status);
    if (withLayout) {
        // One id for each of the template's three parts. The members below take the first and the
        // third, so the second part stays without an application and the card has to draw a filled
        // and an unfilled part together.
        const std::vector<QUuid> leaves{QUuid::createUuid(), QUuid::createUuid(), QUuid::createUuid()};
        card.layout = *makeLayoutDefinition(WorkspaceLayoutTemplate::oneAboveTwoBelow, leaves);
        WorkspaceMemberDefinition mail;
        mail.memberID = QUuid::createUuid();
        mail.applicationBundleIdentifier = QStringLiteral("com.apple.mail");
        mail.layoutLeafID = leaves[0];
        // Starts as a copy of the first member and then replaces its id, application and part. A
        // field set on the first member later on is carried over here unless it is replaced too.
        WorkspaceMemberDefinition notes = mail;
        notes.memberID = QUuid::createUuid();
        notes.applicationBundleIdentifier = QStringLiteral("com.apple.Notes");
        notes.layoutLeafID = leaves[2];
        card.members = {mail, notes};
    }
    return card;
}

// Shared by an application card and a file-manager card, so both kinds are drawn with the same
// location.
WorkspaceLocationPresentation badges()
{
    WorkspaceLocationPresentation location;
    location.badges = {
        WorkspaceLocationPresentation::Badge{QStringLiteral("display:2"), QStringLiteral("display"),
                                             QStringLiteral("屏幕 2"), QStringLiteral("外接显示器"), 1, false},
        WorkspaceLocationPresentation::Badge{QStringLiteral("space:3"), QStringLiteral("square.stack"),
                                             QStringLiteral("桌面 2"), QStringLiteral("屏幕 2 的桌面 2"), 2, true}};
    return location;
}

// One row of cards per scenario.
enum class Row { applicationWindows, otherWindows, scenes };

struct ScreenshotCase {
    const char* name;
    Row row;
    views::Appearance appearance;
    // The default lets a case leave the contrast out; one row of Scenes asks for the increased
    // one.
    views::Contrast contrast = views::Contrast::standard;
};

void PrintTo(const ScreenshotCase& c, std::ostream* os)
{
    *os << c.name;
}

class CardScreenshot : public views::ViewTest, public ::testing::WithParamInterface<ScreenshotCase> {
protected:
    // Builds the models afresh for each test. The rows mix card types, and each converts to the
    // common content type that the factory accepts.
    std::vector<OverviewCardContent> contents(Row row) const
    {
        switch (row) {
        case Row::applicationWindows: {
            // On display 2 with badges; stale; raising; closing.
            ApplicationOverviewCard current = applicationCardOf(mailWindow(1, QStringLiteral("收件箱 — 工作"), {1700, 200, 1100, 700}));
            current.location = badges();
            ApplicationOverviewCard stale = applicationCardOf(mailWindow(2, QStringLiteral("草稿"), {300, 150, 700, 500}));
            // The read state belongs to the model inside the card, while the progress of an
            // action, set on the next cards, belongs to the card itself.
            stale.card.readState = LiveWindowReadState::stale(QStringLiteral("读取超时"));
            ApplicationOverviewCard raising = applicationCardOf(mailWindow(3, QStringLiteral("已发送"), {40, 60, 900, 700}));
            raising.raiseAction = State::inProgress(QStringLiteral("正在置前"));
            ApplicationOverviewCard closing =
                applicationCardOf(mailWindow(4, QStringLiteral("一个很长很长很长的窗口标题会被截断"), {1000, 500, 900, 600}));
            closing.closeAction = State::inProgress(QStringLiteral("正在关闭"));
            // This card combines three things: a title too long for its width, closing under way,
            // and a failed layout. It shows how they share the space.
            closing.layoutFailure = QStringLiteral("窗口没有移动");
            return {current, stale, raising, closing};
        }
        case Row::otherWindows: {
            // An unreadable application, a mapped and an unmapped file-manager window, one off every screen.
            OverviewUnavailableApplicationCard unavailable{
                LiveProcessIdentity{QStringLiteral("com.example.Editor"), 44, std::nullopt}, QStringLiteral("编辑器"),
                true, QStringLiteral("辅助功能未授权")};
            FinderOverviewCard mapped = finderCardOf(finderSnapshot(7, QStringLiteral("下载"), WorkspaceRect(80, 80, 700, 450)));
            mapped.location = badges();
            FinderOverviewCard unmapped = finderCardOf(finderSnapshot(8, QStringLiteral("文稿")));
            ApplicationOverviewCard away = applicationCardOf(mailWindow(5, QStringLiteral("别处"), {9000, 9000, 400, 300}));
            return {unavailable, mapped, unmapped, away};
        }
        case Row::scenes:
            return {sceneCard(QStringLiteral("写作"), WorkspaceRuntimeStatus::open(), true),
                    sceneCard(QStringLiteral("邮件与备忘录"), WorkspaceRuntimeStatus::opening(), true),
                    sceneCard(QStringLiteral("没有布局的 Scene"), WorkspaceRuntimeStatus::closed(), false),
                    sceneCard(QStringLiteral("一个名字非常非常非常长的工作场景"), WorkspaceRuntimeStatus::awaitingWindows(1, 1), true),
                    [] {
                        // A lambda, because the migration has to be set after the card is built
                        // and the list takes expressions only.
                        OverviewWorkspaceCard card = sceneCard(QStringLiteral("迁移未完成"), WorkspaceRuntimeStatus::closed(), true);
                        card.pendingMigrationStatus = WorkspaceMigrationStatus::active;
                        return card;
                    }()};
        }
        // Reached just by a value outside the enumeration, since each of the three rows returns
        // above.
        return {};
    }

    // The order of these members matters. Members are built from top to bottom and destroyed in
    // reverse: the world takes the loop, and the factory takes the loop's executor, the world's
    // services and the operations. Moving the factory up would hand it members that are not built
    // yet.
    VirtualLoop loop;
    CardWorld world{loop};
    std::shared_ptr<RecordingCardOperations> operations = std::make_shared<RecordingCardOperations>();
    OverviewCardViewFactory factory{MainExecutor(loop.executor()), world.services, operations};
};

TEST_P(CardScreenshot, DrawsEveryKindAndState)
{
    const ScreenshotCase& c = GetParam();
    // Set before the first card is made, so the whole row is built under the contrast of the case.
    factory.setContrast(c.contrast);
    Ground ground;
    // Ground is the parent of each card and deletes it at the end of the test, while the factory,
    // a member of the fixture, is still alive.
    for (const OverviewCardContent& content : contents(c.row))
        ground.add(factory.makeCard(content, &ground), 200);
    show(ground, c.appearance);
    const QImage image = screenshot(ground, QString::fromUtf8(c.name));
    EXPECT_FALSE(image.isNull());
}

INSTANTIATE_TEST_SUITE_P(
    Rows, CardScreenshot,
    ::testing::Values(ScreenshotCase{"application-light", Row::applicationWindows, views::Appearance::light},
                      ScreenshotCase{"application-dark", Row::applicationWindows, views::Appearance::dark},
                      ScreenshotCase{"other-light", Row::otherWindows, views::Appearance::light},
                      ScreenshotCase{"other-dark", Row::otherWindows, views::Appearance::dark},
                      ScreenshotCase{"scenes-light", Row::scenes, views::Appearance::light},
                      ScreenshotCase{"scenes-dark", Row::scenes, views::Appearance::dark},
                      ScreenshotCase{"scenes-contrast-light", Row::scenes, views::Appearance::light,
                                     views::Contrast::increased}),
    [](const auto& info) {
        // GoogleTest accepts no hyphens in test names, so application-light runs as
        // application_light. The picture is still requested under the name with the hyphen.
        std::string name = info.param.name;
        std::replace(name.begin(), name.end(), '-', '_');
        return name;
    });

// The detached preview's content per state.
struct PreviewShot {
    const char* name;
    // A function and not a value, so the frame is painted when the test runs and not while the
    // table is being set up. The test calls it once for each appearance and gets a fresh state
    // each time.
    std::function<OverviewWindowPreviewState()> state;
};

void PrintTo(const PreviewShot& c, std::ostream* os)
{
    *os << c.name;
}

OverviewWindowPreviewState framed()
{
    // A stand-in frame: a window with a title bar and a sidebar, 640 × 400.
    QImage image(640, 400, QImage::Format_ARGB32_Premultiplied);
    image.fill(QColor(246, 246, 246));
    {
        // The inner block ends the painter before the pixels are read below. The sidebar starts
        // under the 28 pixel title bar and is 372 high, which reaches the bottom at 400. The six
        // bars are 40 apart, the last from 248 to 268.
        QPainter painter(&image);
        painter.fillRect(0, 0, 640, 28, QColor(226, 226, 226));
        painter.fillRect(0, 28, 150, 372, QColor(232, 236, 242));
        for (int row = 0; row < 6; ++row)
            painter.fillRect(170, 48 + row * 40, 420, 20, QColor(210, 220, 235));
    }
    std::vector<std::uint32_t> pixels(640 * 400);
    // Goes line by line, as QImage gives access to its pixels by scan line. Line y lands at y *
    // 640, so the last one, 399, starts at 255360 and ends at 256000, exactly the size of the
    // buffer. The format has 32 bits per pixel, which is what lets a line be read as 32-bit
    // integers.
    for (int y = 0; y < 400; ++y) {
        const auto* line = reinterpret_cast<const std::uint32_t*>(image.constScanLine(y));
        std::copy(line, line + 640, pixels.begin() + y * 640);
    }
    OverviewPreviewFrame frame;
    frame.image = platform::ScreenCaptureImage(640, 400, std::move(pixels));
    return OverviewWindowPreviewState::Available{frame};
}

class PreviewScreenshot : public views::ViewTest, public ::testing::WithParamInterface<PreviewShot> {};

TEST_P(PreviewScreenshot, DrawsTheStateInTheDetachedBox)
{
    // Each appearance gets its own ground and content, so nothing drawn in light is carried into
    // the dark picture.
    for (const views::Appearance appearance : {views::Appearance::light, views::Appearance::dark}) {
        Ground ground;
        auto* content = new FinderPreviewContent(views::FinderLocationIconProvider::shared(), &ground);
        content->setContent(GetParam().state(),
                            FinderLocationIcon{.sidebar = FinderSidebarIcon::downloads, .fallback = FinderLocationIcon::Folder{}});
        // Sized directly and added to the layout by hand, since Ground's own method would derive
        // the height from the width, and this box has a fixed one.
        content->setFixedSize(316, 272);
        static_cast<QHBoxLayout*>(ground.layout())->addWidget(content);
        show(ground, appearance);
        // The suffix keeps the two pictures of one state apart, as both are taken within a single
        // test.
        const QString name = QString::fromUtf8(GetParam().name)
            + (appearance == views::Appearance::dark ? QStringLiteral("-dark") : QStringLiteral("-light"));
        EXPECT_FALSE(screenshot(ground, name).isNull());
    }
}

// These names hold no hyphens and can serve as test names unchanged, unlike those of the card rows
// above.
INSTANTIATE_TEST_SUITE_P(
    States, PreviewScreenshot,
    ::testing::Values(PreviewShot{"available", framed},
                      PreviewShot{"loading", [] { return OverviewWindowPreviewState(OverviewWindowPreviewState::Loading{}); }},
                      PreviewShot{"idle", [] { return OverviewWindowPreviewState(OverviewWindowPreviewState::Idle{}); }},
                      PreviewShot{"permission", [] { return OverviewWindowPreviewState(OverviewWindowPreviewState::PermissionRequired{}); }},
                      PreviewShot{"unavailable", [] {
                                      return OverviewWindowPreviewState(
                                          OverviewWindowPreviewState::IdentityUnavailable{QStringLiteral("两张卡片")});
                                  }}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace sorvan::test
