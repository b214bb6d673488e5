#pragma once

#include <QLatin1String>
#include <QString>
#include <QStringView>

#include <array>
#include <cstddef>
#include <optional>
#include <string_view>
#include <type_traits>
#include <utility>

namespace sorvan {

template <class Enum>
struct RawValueEntry {
    Enum value;
    const char* rawValue;
};

// Why a list of entries cannot be a raw-value table, or nullptr when it can: the cases must
// come in declaration order from the first (so a value finds its entry by position), and the
// raw values must be non-empty, ASCII and distinct.
template <class Enum, std::size_t N>
constexpr const char* rawValueTableProblem(const RawValueEntry<Enum> (&entries)[N])
{
    for (std::size_t i = 0; i < N; ++i) {
        if (static_cast<std::size_t>(entries[i].value) != i)
            return "cases out of declaration order";
        const std::string_view raw = entries[i].rawValue;
        if (raw.empty())
            return "empty raw value";
        for (const char c : raw) {
            if (static_cast<unsigned char>(c) >= 0x80)
                return "raw value not ASCII";
        }
        for (std::size_t j = 0; j < i; ++j) {
            if (raw == std::string_view(entries[j].rawValue))
                return "raw value used twice";
        }
    }
    return nullptr;
}

// The string raw values of an enumeration, as saved in files or exchanged: one table per
// enumeration, built at compile time, so a table that breaks the rules above stops the build.
//
//     constexpr auto rawValues = rawValueTable<WorkspaceAxis>({
//         {WorkspaceAxis::columns, "columns"},
//         {WorkspaceAxis::rows, "rows"},
//     });
//
// Raw values compare exactly and case-sensitively.
template <class Enum, std::size_t N>
class RawValueTable {
    static_assert(std::is_enum_v<Enum>);

public:
    consteval explicit RawValueTable(const RawValueEntry<Enum> (&entries)[N])
    {
        if (const char* problem = rawValueTableProblem(entries))
            throw problem; // stops the build here; rawValueTableProblem says which rule broke
        for (std::size_t i = 0; i < N; ++i)
            entries_[i] = entries[i];
    }

    // Empty for a value outside the table.
    QString rawValue(Enum value) const
    {
        const auto index = static_cast<std::underlying_type_t<Enum>>(value);
        if (!std::in_range<std::size_t>(index) || static_cast<std::size_t>(index) >= N)
            return {};
        return QString::fromLatin1(entries_[static_cast<std::size_t>(index)].rawValue);
    }

    std::optional<Enum> value(QStringView rawValue) const
    {
        for (const RawValueEntry<Enum>& entry : entries_) {
            if (rawValue == QLatin1String(entry.rawValue))
                return entry.value;
        }
        return std::nullopt;
    }

    // Every case, in declaration order.
    constexpr std::array<Enum, N> values() const
    {
        std::array<Enum, N> result{};
        for (std::size_t i = 0; i < N; ++i)
            result[i] = entries_[i].value;
        return result;
    }

private:
    std::array<RawValueEntry<Enum>, N> entries_{};
};

template <class Enum, std::size_t N>
consteval RawValueTable<Enum, N> rawValueTable(const RawValueEntry<Enum> (&entries)[N])
{
    return RawValueTable<Enum, N>(entries);
}

} // namespace sorvan
