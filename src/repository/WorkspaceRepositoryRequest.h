#pragma once

#include "foundation/Json.h"
#include "foundation/VariantCase.h"
#include "model/WorkspaceDefinition.h"

#include <QUuid>

#include <cstdint>
#include <optional>
#include <type_traits>
#include <variant>

namespace sorvan {

// A create, whole replacement or deletion of one saved Scene, as the repository applies it.
// The caller picks the operation identifier; a retry of the same request carries the same
// one, so the repository can answer it from its receipt instead of applying it twice.
struct WorkspaceRepositoryRequest {
    class Change {
    public:
        struct Create {
            WorkspaceDefinition definition;
            friend bool operator==(const Create&, const Create&) = default;
        };
        struct Update {
            WorkspaceDefinition definition;
            friend bool operator==(const Update&, const Update&) = default;
        };
        struct Delete {
            friend bool operator==(const Delete&, const Delete&) = default;
        };
        using Case = std::variant<Create, Update, Delete>;

        Change() = default;
        template <class Alternative>
            requires VariantAlternative<Alternative, Case>
        Change(Alternative value) : case_(std::in_place_type<Alternative>, std::move(value))
        {
        }

        static Change create(WorkspaceDefinition definition) { return Create{std::move(definition)}; }
        static Change update(WorkspaceDefinition definition) { return Update{std::move(definition)}; }
        static Change deleteWorkspace() { return Delete{}; }

        const Case& cases() const { return case_; }

        // {"create": {"_0": definition}}, {"update": {"_0": definition}} or {"delete": {}}; when
        // read, keys that name no case are ignored.
        static Change fromJson(const json::Decoder& decoder);
        json::Value toJson() const;

        friend bool operator==(const Change&, const Change&) = default;

    private:
        Case case_ = Delete{};
    };

    QUuid workspaceID;
    // The Scene revision the change is based on: absent for a create, required for an update
    // or a deletion.
    std::optional<std::uint64_t> expectedWorkspaceRevision;
    QUuid operationID;
    Change change;

    static WorkspaceRepositoryRequest fromJson(const json::Decoder& decoder);
    // "expectedWorkspaceRevision" is written only when present.
    json::Value toJson() const;

    friend bool operator==(const WorkspaceRepositoryRequest&, const WorkspaceRepositoryRequest&) = default;
};

} // namespace sorvan
