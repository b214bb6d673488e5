#pragma once

#include "platform/LoadedImageList.h"

#include <QByteArray>

#include <cstdint>
#include <optional>
#include <vector>

namespace sorvan::sim {

// A synthetic 64-bit Mach-O image as the loader maps it: the header and load commands, then
// the link-edit data (symbol table, string table) at its own place in memory. withSymbols()
// makes a well-formed image; tests change the fields to make a malformed one.
struct SimMachOImage {
    struct Symbol {
        QByteArray name;
        std::uint64_t value = 0;
    };

    // The link-edit data of a list of symbols: the 16-byte entries, then the string table
    // (starting with a NUL, as linkers write it).
    struct LinkEdit {
        QByteArray bytes;
        std::uint32_t symbolCount = 0;
        std::uint32_t stringOffset = 0;  // from the start of the link-edit data
        std::uint32_t stringSize = 0;
    };

    static constexpr std::uint32_t magic64 = 0xFEEDFACF;
    static constexpr std::uint64_t defaultTextAddress = 0x1'8000'0000;
    static constexpr std::uint64_t defaultLinkEditMemoryOffset = 0x400;
    static constexpr std::uint64_t defaultLinkEditFileOffset = 0x10'0000;

    std::uint32_t magic = magic64;
    std::optional<std::uint32_t> commandCount;  // nothing: the number of commands
    std::optional<std::uint32_t> commandsSize;  // nothing: their total size
    std::vector<QByteArray> commands;
    // The header's unslid address; the link-edit data lies linkEditMemoryOffset bytes after it.
    std::uint64_t textAddress = defaultTextAddress;
    std::uint64_t linkEditMemoryOffset = defaultLinkEditMemoryOffset;
    QByteArray linkEdit;

    // A __TEXT segment, a __LINKEDIT segment (file offset defaultLinkEditFileOffset) and one
    // symbol table holding the symbols.
    static SimMachOImage withSymbols(const std::vector<Symbol>& symbols);

    static LinkEdit linkEditOf(const std::vector<Symbol>& symbols);
    // One 16-byte symbol entry (a local symbol of section 1).
    static QByteArray symbolEntry(std::uint32_t stringIndex, std::uint64_t value);
    static QByteArray segmentCommand(const QByteArray& name, std::uint64_t address, std::uint64_t size,
                                     std::uint64_t fileOffset, std::uint64_t fileSize, std::uint32_t commandSize = 72);
    static QByteArray symbolTableCommand(std::uint32_t symbolOffset, std::uint32_t symbolCount,
                                         std::uint32_t stringOffset, std::uint32_t stringSize,
                                         std::uint32_t commandSize = 24);
    // A command of the given type and size, zero-filled after its 8-byte header.
    static QByteArray rawCommand(std::uint32_t command, std::uint32_t commandSize);

    // The mapped bytes: header, commands, and the link-edit data at its offset.
    QByteArray memory() const;
    // The image as the loader lists it, moved by the slide.
    platform::LoadedImage loaded(const QString& path, std::int64_t slide) const;
};

} // namespace sorvan::sim
