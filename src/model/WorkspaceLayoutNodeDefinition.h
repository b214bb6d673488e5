#pragma once

#include "foundation/Json.h"
#include "model/WorkspaceLayoutAxis.h"

#include <QUuid>

#include <memory>
#include <variant>
#include <vector>

namespace sorvan {

// A node of a Scene's saved split tree: a leaf (a tile, occupied by the member with the same
// layoutLeafID) or a split of its area between two children. Children are immutable and may
// be shared between copies of a tree.
class WorkspaceLayoutNodeDefinition {
public:
    struct Member {
        QUuid layoutLeafID;
        friend bool operator==(const Member&, const Member&) = default;
    };

    class Split {
    public:
        Split(QUuid splitID, WorkspaceAxis axis, double ratio, WorkspaceLayoutNodeDefinition first,
              WorkspaceLayoutNodeDefinition second);

        QUuid splitID;
        WorkspaceAxis axis;
        double ratio; // share of first along the axis
        const WorkspaceLayoutNodeDefinition& first() const { return *first_; }
        const WorkspaceLayoutNodeDefinition& second() const { return *second_; }

        friend bool operator==(const Split& a, const Split& b);

    private:
        std::shared_ptr<const WorkspaceLayoutNodeDefinition> first_;
        std::shared_ptr<const WorkspaceLayoutNodeDefinition> second_;
    };

    WorkspaceLayoutNodeDefinition(Member member) : case_(std::move(member)) {}
    WorkspaceLayoutNodeDefinition(Split split) : case_(std::move(split)) {}

    static WorkspaceLayoutNodeDefinition member(QUuid layoutLeafID) { return Member{layoutLeafID}; }
    static WorkspaceLayoutNodeDefinition split(QUuid splitID, WorkspaceAxis axis, double ratio,
                                               WorkspaceLayoutNodeDefinition first,
                                               WorkspaceLayoutNodeDefinition second);

    const std::variant<Member, Split>& cases() const { return case_; }
    const Member* asMember() const { return std::get_if<Member>(&case_); }
    const Split* asSplit() const { return std::get_if<Split>(&case_); }

    // The tiles depth-first, first before second.
    std::vector<QUuid> leafIDs() const;
    // Pre-order: a split's own ratio, then those of first, then those of second.
    std::vector<double> splitRatios() const;

    // Exactly one of the keys "member" and "split" counts; other keys are ignored.
    static WorkspaceLayoutNodeDefinition fromJson(const json::Decoder& decoder);
    json::Value toJson() const;

    friend bool operator==(const WorkspaceLayoutNodeDefinition&, const WorkspaceLayoutNodeDefinition&) = default;

private:
    std::variant<Member, Split> case_;
};

} // namespace sorvan
