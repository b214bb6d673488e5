#pragma once

#include "platform/PrivateWindowServerFunctions.h"
#include "platform/Value.h"
#include "system/spaces/WorkspaceSpaceNativeSymbols.h"

#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

namespace sorvan::bench {

// A window server that answers each window-Space read at once from a table, with no
// diagnostic: what a benchmark needs to measure the caller of the reads rather than the
// stand-in behind them. Every other function is missing (its reads fail once, cheaply).
class TableWindowSpaces {
public:
    // Window numbers to the Spaces they are on; a window not in the table is on none.
    using Table = std::unordered_map<std::uint32_t, std::vector<std::uint64_t>>;

    static std::shared_ptr<const WorkspaceSpaceNativeSymbols> symbols(Table table)
    {
        namespace fn = platform::PrivateWindowServerFunctions;
        auto answers = std::make_shared<const std::unordered_map<std::uint32_t, platform::Value>>(answersOf(table));
        auto native = std::make_shared<WorkspaceSpaceNativeSymbols>();
        native->mainConnection = [] { return connection; };
        native->spacesForWindows = [answers](std::int32_t, std::int32_t,
                                             const platform::Value& windows) -> std::optional<platform::Value> {
            const platform::Value::Array* numbers = windows.array();
            if (!numbers || numbers->size() != 1 || !numbers->front().number())
                return platform::Value::fromArray({});
            const auto it = answers->find(numbers->front().number()->uint32Value());
            return it == answers->end() ? platform::Value::fromArray({}) : it->second;
        };
        return native;
    }

private:
    static constexpr std::int32_t connection = 1;

    // Answers made once, so that a read only looks one up.
    static std::unordered_map<std::uint32_t, platform::Value> answersOf(const Table& table)
    {
        std::unordered_map<std::uint32_t, platform::Value> answers;
        for (const auto& [window, spaces] : table) {
            platform::Value::Array ids;
            for (const std::uint64_t space : spaces)
                ids.push_back(platform::Value::fromUnsigned(space));
            answers.emplace(window, platform::Value::fromArray(std::move(ids)));
        }
        return answers;
    }
};

} // namespace sorvan::bench
