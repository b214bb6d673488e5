#pragma once

#include "foundation/VariantCase.h"

#include <QUuid>

#include <variant>

namespace sorvan {

// What a drag on the Scene surface moves: a pane to another place in the split tree, a
// divider, or the whole Scene.
class WorkspaceDrag {
public:
    struct Pane {
        QUuid id;
        friend bool operator==(const Pane&, const Pane&) = default;
    };
    struct Divider {
        QUuid id;
        friend bool operator==(const Divider&, const Divider&) = default;
    };
    struct Move {
        friend bool operator==(const Move&, const Move&) = default;
    };
    using Case = std::variant<Pane, Divider, Move>;

    template <class Alternative>
        requires VariantAlternative<Alternative, Case>
    WorkspaceDrag(Alternative value) : case_(std::in_place_type<Alternative>, std::move(value))
    {
    }
    static WorkspaceDrag pane(const QUuid& id) { return Pane{id}; }
    static WorkspaceDrag divider(const QUuid& id) { return Divider{id}; }
    static WorkspaceDrag move() { return Move{}; }

    const Case& cases() const { return case_; }

    friend bool operator==(const WorkspaceDrag&, const WorkspaceDrag&) = default;

private:
    Case case_;
};

// The phase of one drag report: one `began`, any number of `changed`, one `ended`, all of
// the same drag.
enum class WorkspaceDragPhase {
    began,
    changed,
    ended,
};

} // namespace sorvan
