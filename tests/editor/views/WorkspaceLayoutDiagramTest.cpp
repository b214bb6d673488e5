/*
 * Checks the layout diagram first as a calculation and then as a living widget. The static tile
 * function is given two-leaf layouts and lists of members, and its frames and bundle identifiers
 * are compared with expected values. The last test puts a diagram in a window and compares its
 * icons with the tiles calculated for the same size, once resized by showing and once by a grab.
 */
#include "editor/views/WorkspaceApplicationIcon.h"
#include "editor/views/WorkspaceLayoutDiagram.h"
#include "model/WorkspaceAxis.h"
#include "model/WorkspaceLayoutTemplate.h"
#include "views/testing/ViewTest.h"

#include <QLineF>
#include <QWidget>

#include <ostream>

namespace sorvan {
namespace {

using Node = WorkspaceLayoutNodeDefinition;
using Tile = WorkspaceLayoutDiagram::Tile;

// Fixed identifiers let tiles be matched to leaves across separately built layouts.
const QUuid first = QUuid::fromString(QStringLiteral("{00000000-0000-0000-0000-000000000001}"));
const QUuid second = QUuid::fromString(QStringLiteral("{00000000-0000-0000-0000-000000000002}"));

// The ratio is the share of the first leaf, which lies left in columns and on top in rows. The
// split node's own identifier is new on each call, so two results are not equal as a whole.
WorkspaceLayoutDefinition split(WorkspaceAxis axis, double ratio)
{
    return {Node::split(QUuid::createUuid(), axis, ratio, Node::member(first), Node::member(second)), {}};
}

struct DiagramCase {
    const char* name;
    WorkspaceLayoutDefinition layout;
    std::vector<QRectF> frames;
};

// GoogleTest finds this by argument-dependent lookup and prints the case name instead of the raw
// bytes of the struct.
void PrintTo(const DiagramCase& c, std::ostream* out)
{
    *out << c.name;
}

class DiagramTiles : public ::testing::TestWithParam<DiagramCase> {};

TEST_P(DiagramTiles, PlacesEachLeafTopDownWithAMarginOfOneAndAHalf)
{
    // Compared in order, so the sequence of leaves counts as well as their frames. QRectF compares
    // approximately, which absorbs rounding in values such as 2.98.
    std::vector<QRectF> frames;
    for (const Tile& tile : WorkspaceLayoutDiagram::tiles(GetParam().layout, {}, QSizeF(74, 46))) {
        frames.push_back(tile.frame);
    }
    EXPECT_EQ(frames, GetParam().frames);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, DiagramTiles,
    ::testing::Values(DiagramCase{"NoRoot", {}, {}},
                      DiagramCase{"SingleLeaf", {Node::member(first), {}}, {QRectF(1.5, 1.5, 71, 43)}},
                      DiagramCase{"HalvedColumns",
                                  split(WorkspaceAxis::columns, 0.5),
                                  {QRectF(1.5, 1.5, 34, 43), QRectF(38.5, 1.5, 34, 43)}},
                      DiagramCase{"QuarterRowOnTop",
                                  split(WorkspaceAxis::rows, 0.25),
                                  {QRectF(1.5, 1.5, 71, 8.5), QRectF(1.5, 13, 71, 31.5)}},
                      DiagramCase{"ThinColumnCollapsesToZero",
                                  split(WorkspaceAxis::columns, 0.02),
                                  {QRectF(1.5, 1.5, 0, 43), QRectF(2.98, 1.5, 69.52, 43)}}),
    [](const ::testing::TestParamInfo<DiagramCase>& info) { return std::string(info.param.name); });

WorkspaceMemberDefinition member(const QString& bundleID, const QUuid& leaf)
{
    WorkspaceMemberDefinition m;
    m.memberID = QUuid::createUuid();
    m.applicationBundleIdentifier = bundleID;
    m.layoutLeafID = leaf;
    return m;
}

TEST(DiagramMembers, TheFirstMemberOfALeafWinsAndMembersOfNoLeafAreLeftOut)
{
    // Mail and notes compete for the second leaf, and the third member names a leaf the layout
    // does not have.
    const std::vector<WorkspaceMemberDefinition> members{
        member(QStringLiteral("com.example.mail"), second), member(QStringLiteral("com.example.notes"), second),
        member(QStringLiteral("com.example.lost"), QUuid::createUuid())};
    const std::vector<Tile> tiles = WorkspaceLayoutDiagram::tiles(split(WorkspaceAxis::columns, 0.5), members,
                                                                  QSizeF(74, 46));
    ASSERT_EQ(tiles.size(), 2u);
    EXPECT_EQ(tiles[0].id, first);
    // A leaf without a member still gets its tile, with no bundle identifier.
    EXPECT_EQ(tiles[0].bundleID, std::nullopt);
    EXPECT_EQ(tiles[1].id, second);
    EXPECT_EQ(tiles[1].bundleID, QStringLiteral("com.example.mail"));
}

class DiagramIcons : public views::ViewTest {};

// Qt delivers the resize a hidden window's widget has pending when the window is grabbed (the
// drawer does, as it slides in) with updates disabled, and a widget made meanwhile keeps them
// disabled: a card new to the hidden drawer showed blank tiles. Each member's icon is on its
// tile, and redraws, whenever the diagram got its size.
TEST_F(DiagramIcons, EachMembersIconIsOnItsTileAndRedrawsWhenAGrabGaveTheDiagramItsSize)
{
    for (const bool grabbed : {false, true}) {
        SCOPED_TRACE(grabbed ? "sized by a grab" : "sized while shown");
        QWidget window;
        window.resize(200, 120);
        // Owned by the window, which deletes it at the end of each round. There is no icon source,
        // as the checks concern geometry and flags, not the picture.
        auto* diagram = new WorkspaceLayoutDiagram(nullptr, &window);
        diagram->setLayout(split(WorkspaceAxis::columns, 0.5),
                           {member(QStringLiteral("com.example.mail"), first),
                            member(QStringLiteral("com.example.notes"), second)});
        // The window is still hidden, so Qt holds back the resize event until the grab or the show
        // below. The icons were asked for before that, at another size.
        diagram->setGeometry(10, 10, 180, 100);
        if (grabbed)
            window.grab();
        window.show();
        ASSERT_EQ(diagram->icons().size(), 2u);
        // Leaf identifiers and frames do not depend on the split node's new identifier, so a
        // second layout serves for comparison.
        const std::vector<Tile> tiles = WorkspaceLayoutDiagram::tiles(
            split(WorkspaceAxis::columns, 0.5), {}, QSizeF(diagram->size()));
        for (std::size_t index = 0; index < 2; ++index) {
            const WorkspaceApplicationIcon* icon = diagram->icons()[index];
            EXPECT_TRUE(icon->isVisible()) << index;
            EXPECT_TRUE(icon->updatesEnabled()) << index;
            // Widgets sit on whole pixels while tile frames can be fractional, hence the tolerance
            // of one pixel.
            EXPECT_LE(QLineF(QRectF(icon->geometry()).center(), tiles[index].frame.center()).length(), 1) << index;
        }
    }
}

} // namespace
} // namespace sorvan
