/*
 * Builds everything a layout template stands for: its split tree, its saved layout, its preview
 * rectangles and its names. Two constant tables hold the raw values and the leaf counts with the
 * display names, while a private builder makes the trees. rootNode and the makeLayoutDefinition
 * overloads hand leaf IDs to that builder, which subscripts the list unchecked, so the count has
 * to agree with leafCount beforehand. Leaf order is the rule shared throughout: the tree and the
 * preview rectangles list the same tiles in the same order.
 */
#include "model/WorkspaceLayoutTemplate.h"

#include "foundation/RawValueTable.h"
#include "localisation/L10n.h"

#include <cstddef>

namespace sorvan {

namespace {

using Template = WorkspaceLayoutTemplate;

constexpr double third = 1.0 / 3.0;
constexpr double twoThirds = 2.0 / 3.0;

// The lookups in both directions and the list of all templates come from this table. A new case
// needs a row here and in infos, a branch in tree and previewRects, and larger array sizes.
constexpr auto rawValues = rawValueTable<Template>({
    {Template::twoColumns, "twoColumns"},
    {Template::twoRows, "twoRows"},
    {Template::threeColumns, "threeColumns"},
    {Template::threeRows, "threeRows"},
    {Template::oneAboveTwoBelow, "oneAboveTwoBelow"},
    {Template::twoAboveOneBelow, "twoAboveOneBelow"},
    {Template::fourEqual, "fourEqual"},
    {Template::topTwoBottomOne, "topTwoBottomOne"},
    {Template::topOneBottomTwo, "topOneBottomTwo"},
    {Template::leftTwoRightOne, "leftTwoRightOne"},
    {Template::leftOneRightTwo, "leftOneRightTwo"},
});

struct TemplateInfo {
    Template layoutTemplate;
    // How many IDs tree() reads for this case. rootNode compares the list's size with it, so a
    // number too low would let tree() read past the end.
    int leafCount;
    const char* nameKey; // the Simplified Chinese short name
};

// Indexed by the case, in declaration order.
constexpr std::array<TemplateInfo, 11> infos{{
    {Template::twoColumns, 2, "左右 2 分"},
    {Template::twoRows, 2, "上下 2 分"},
    {Template::threeColumns, 3, "左右 3 分"},
    {Template::threeRows, 3, "上下 3 分"},
    {Template::oneAboveTwoBelow, 3, "上 1 下 2"},
    {Template::twoAboveOneBelow, 3, "上 2 下 1"},
    {Template::fourEqual, 4, "左 2 右 2（4 等分）"},
    {Template::topTwoBottomOne, 2, "上下 2:1"},
    {Template::topOneBottomTwo, 2, "上下 1:2"},
    {Template::leftTwoRightOne, 2, "左右 2:1"},
    {Template::leftOneRightTwo, 2, "左右 1:2"},
}};
// Stops the build when a row is out of place, since info() uses the case's value as the index. A
// row left out is caught as well: the unfilled last element is zero-initialised to twoColumns,
// whose value 0 does not match index 10.
static_assert([] {
    for (std::size_t i = 0; i < infos.size(); ++i) {
        if (static_cast<std::size_t>(infos[i].layoutTemplate) != i)
            return false;
    }
    return true;
}());

// Subscripts without a bounds check, so the argument must be one of the declared cases, values 0
// to 10.
const TemplateInfo& info(Template layoutTemplate)
{
    return infos[static_cast<std::size_t>(layoutTemplate)];
}

WorkspaceNode leaf(const QUuid& id)
{
    return WorkspaceNode::pane(id);
}

// The ratio is the share of the first child, the left or upper one; the second gets the rest. Each
// call makes a new split ID, so two trees of one template over the same leaves still differ in
// their split IDs.
WorkspaceNode split(WorkspaceAxis axis, double ratio, WorkspaceNode first, WorkspaceNode second)
{
    return WorkspaceNode::split(QUuid::createUuid(), axis, ratio, std::move(first), std::move(second));
}

constexpr WorkspaceAxis cols = WorkspaceAxis::columns;
constexpr WorkspaceAxis rows = WorkspaceAxis::rows;

// Needs at least leafCount IDs in the list. The IDs are placed in list order, first child before
// second, and previewRects follows the same order.
WorkspaceNode tree(Template layoutTemplate, const std::vector<QUuid>& l)
{
    switch (layoutTemplate) {
    case Template::twoColumns:
        return split(cols, 0.5, leaf(l[0]), leaf(l[1]));
    case Template::twoRows:
        return split(rows, 0.5, leaf(l[0]), leaf(l[1]));
    // Splits have two children, so three equal tiles take two splits: the outer one gives the
    // first tile 1/3, and the inner one halves the remaining 2/3, which is 1/3 each.
    case Template::threeColumns:
        return split(cols, third, leaf(l[0]), split(cols, 0.5, leaf(l[1]), leaf(l[2])));
    case Template::threeRows:
        return split(rows, third, leaf(l[0]), split(rows, 0.5, leaf(l[1]), leaf(l[2])));
    case Template::oneAboveTwoBelow:
        return split(rows, 0.5, leaf(l[0]), split(cols, 0.5, leaf(l[1]), leaf(l[2])));
    case Template::twoAboveOneBelow:
        return split(rows, 0.5, split(cols, 0.5, leaf(l[0]), leaf(l[1])), leaf(l[2]));
    // Fills the left column before the right: IDs 0 and 1 are top left and bottom left, 2 and 3
    // top right and bottom right.
    case Template::fourEqual:
        return split(cols, 0.5, split(rows, 0.5, leaf(l[0]), leaf(l[1])), split(rows, 0.5, leaf(l[2]), leaf(l[3])));
    case Template::topTwoBottomOne:
        return split(rows, twoThirds, leaf(l[0]), leaf(l[1]));
    case Template::topOneBottomTwo:
        return split(rows, third, leaf(l[0]), leaf(l[1]));
    case Template::leftTwoRightOne:
        return split(cols, twoThirds, leaf(l[0]), leaf(l[1]));
    case Template::leftOneRightTwo:
        return split(cols, third, leaf(l[0]), leaf(l[1]));
    }
    // No declared case gets here, as each one returns above. Without a default label, a compiler
    // that warns about unhandled enumerators can point out a new case.
    return leaf(l[0]);
}

} // namespace

const std::array<WorkspaceLayoutTemplate, 11>& allWorkspaceLayoutTemplates()
{
    // Static storage keeps the returned reference valid after the call.
    static constexpr std::array<WorkspaceLayoutTemplate, 11> all = rawValues.values();
    return all;
}

QString rawValue(WorkspaceLayoutTemplate layoutTemplate)
{
    return rawValues.rawValue(layoutTemplate);
}

std::optional<WorkspaceLayoutTemplate> workspaceLayoutTemplate(const QString& rawValue)
{
    return rawValues.value(rawValue);
}

int leafCount(WorkspaceLayoutTemplate layoutTemplate)
{
    return info(layoutTemplate).leafCount;
}

// The name in infos is itself the message key, so rewording it there also changes the key that is
// looked up.
QString displayName(WorkspaceLayoutTemplate layoutTemplate)
{
    return L10n::text(L10n::Message(QString::fromUtf8(info(layoutTemplate).nameKey)));
}

// Each rectangle is x, y, width, height. The values are written out by hand, not worked out from
// tree(), so a change to a ratio or to the leaf order there has to be repeated here. For
// topTwoBottomOne the tree's ratio 2/3 becomes a first height of 2/3, and the second tile starts
// at y 2/3 with height 1/3.
std::vector<WorkspaceRect> previewRects(WorkspaceLayoutTemplate layoutTemplate)
{
    switch (layoutTemplate) {
    case Template::twoColumns:
        return {{0, 0, 0.5, 1}, {0.5, 0, 0.5, 1}};
    case Template::twoRows:
        return {{0, 0, 1, 0.5}, {0, 0.5, 1, 0.5}};
    case Template::threeColumns:
        return {{0, 0, third, 1}, {third, 0, third, 1}, {twoThirds, 0, third, 1}};
    case Template::threeRows:
        return {{0, 0, 1, third}, {0, third, 1, third}, {0, twoThirds, 1, third}};
    case Template::oneAboveTwoBelow:
        return {{0, 0, 1, 0.5}, {0, 0.5, 0.5, 0.5}, {0.5, 0.5, 0.5, 0.5}};
    case Template::twoAboveOneBelow:
        return {{0, 0, 0.5, 0.5}, {0.5, 0, 0.5, 0.5}, {0, 0.5, 1, 0.5}};
    case Template::fourEqual:
        // Column by column, as the tree lists its leaves.
        return {{0, 0, 0.5, 0.5}, {0, 0.5, 0.5, 0.5}, {0.5, 0, 0.5, 0.5}, {0.5, 0.5, 0.5, 0.5}};
    case Template::topTwoBottomOne:
        return {{0, 0, 1, twoThirds}, {0, twoThirds, 1, third}};
    case Template::topOneBottomTwo:
        return {{0, 0, 1, third}, {0, third, 1, twoThirds}};
    case Template::leftTwoRightOne:
        return {{0, 0, twoThirds, 1}, {twoThirds, 0, third, 1}};
    case Template::leftOneRightTwo:
        return {{0, 0, third, 1}, {third, 0, twoThirds, 1}};
    }
    return {};
}

std::optional<WorkspaceNode> rootNode(WorkspaceLayoutTemplate layoutTemplate, const std::vector<QUuid>& leafIDs)
{
    // Guards the subscripts in tree(): fourEqual with three IDs gives none instead of reading a
    // fourth. Surplus IDs are refused too, not ignored.
    if (leafIDs.size() != static_cast<std::size_t>(leafCount(layoutTemplate)))
        return std::nullopt;
    return tree(layoutTemplate, leafIDs);
}

WorkspaceLayoutDefinition makeLayoutDefinition(WorkspaceLayoutTemplate layoutTemplate)
{
    // Makes exactly leafCount IDs, which meets tree()'s precondition, so this overload calls it
    // directly and has no failure to report.
    std::vector<QUuid> leafIDs;
    for (int i = 0; i < leafCount(layoutTemplate); ++i)
        leafIDs.push_back(QUuid::createUuid());
    return {tree(layoutTemplate, leafIDs).definition(), {}};
}

std::optional<WorkspaceLayoutDefinition> makeLayoutDefinition(WorkspaceLayoutTemplate layoutTemplate,
                                                              const std::vector<QUuid>& leafIDs)
{
    // Goes through rootNode for its count check, because these IDs come from the caller.
    std::optional<WorkspaceNode> root = rootNode(layoutTemplate, leafIDs);
    if (!root)
        return std::nullopt;
    return WorkspaceLayoutDefinition{root->definition(), {}};
}

} // namespace sorvan
