/*
 * Builds saved split nodes, collects their ratios and converts whole trees to and from JSON,
 * recursing from a split into its first and then its second child until it reaches leaves. In JSON
 * a node is an object whose key, "member" or "split", tells its kind and whose value holds its
 * fields, including both children of a split.
 */
#include "model/WorkspaceLayoutNodeDefinition.h"

#include "model/WorkspaceCoding.h"

namespace sorvan {

WorkspaceLayoutNodeDefinition WorkspaceLayoutNodeDefinition::split(QUuid splitID, WorkspaceAxis axis,
                                                                   double ratio,
                                                                   WorkspaceLayoutNodeDefinition first,
                                                                   WorkspaceLayoutNodeDefinition second)
{
    return Split(splitID, axis, ratio, std::move(first), std::move(second));
}

namespace {

void appendSplitRatios(const WorkspaceLayoutNodeDefinition& node, std::vector<double>& out)
{
    const auto* split = node.asSplit();
    if (!split)
        return;
    // Added before descending, which gives the pre-order. A 0.5 split with a 0.3 split as first
    // child and a 0.7 split as second yields 0.5, 0.3, 0.7.
    out.push_back(split->ratio);
    appendSplitRatios(split->first(), out);
    appendSplitRatios(split->second(), out);
}

} // namespace

std::vector<double> WorkspaceLayoutNodeDefinition::splitRatios() const
{
    std::vector<double> ratios;
    appendSplitRatios(*this, ratios);
    return ratios;
}

WorkspaceLayoutNodeDefinition WorkspaceLayoutNodeDefinition::fromJson(const json::Decoder& decoder)
{
    const auto [caseName, payload] = decoder.oneKey({"member", "split"});
    // Whatever is not "member" is read as a split below, which relies on oneKey being given just
    // these two names.
    if (caseName == QLatin1String("member"))
        return member(payload.field("layoutLeafID").uuid());
    const QUuid splitID = payload.field("splitID").uuid();
    const WorkspaceAxis axis = coding::decodeLayoutAxis(payload.field("axis"));
    const double ratio = payload.field("ratio").number();
    // Both children are decoded completely before their parent is built, because split takes
    // finished nodes.
    WorkspaceLayoutNodeDefinition first = fromJson(payload.field("first"));
    WorkspaceLayoutNodeDefinition second = fromJson(payload.field("second"));
    return split(splitID, axis, ratio, std::move(first), std::move(second));
}

json::Value WorkspaceLayoutNodeDefinition::toJson() const
{
    if (const auto* leaf = asMember())
        return json::oneKey(QStringLiteral("member"), json::Value{{"layoutLeafID", json::uuid(leaf->layoutLeafID)}});
    // A node that is not a member is a split, so the pointer is used without a null check.
    const auto& node = *asSplit();
    return json::oneKey(QStringLiteral("split"),
                        json::Value{{"splitID", json::uuid(node.id)},
                                    {"axis", json::string(rawValue(node.axis))},
                                    {"ratio", node.ratio},
                                    {"first", node.first().toJson()},
                                    {"second", node.second().toJson()}});
}

} // namespace sorvan
