/*
 * Finds a symbol's address in a mapped Mach-O image by walking its load commands, symbol table and
 * string table. readLoadCommands() collects the symbol table's place and the link-edit segment,
 * both stated as file offsets. search() checks that the tables lie inside that segment, and
 * mappedOffset() turns their file offsets into offsets in the mapped bytes. Only then are the
 * entries read one by one. The order matters: later reads dereference optionals and use unchecked
 * pointers on the strength of the earlier range checks.
 */
#include "system/spaces/MachOSymbolLookup.h"

#include <QtEndian>

#include <cstring>
#include <limits>
#include <optional>

namespace sorvan {

namespace {

constexpr std::uint32_t magic64 = 0xFEEDFACF;
constexpr std::uint64_t headerSize = 32;
constexpr std::uint64_t commandHeaderSize = 8;
constexpr std::uint32_t symbolTableCommand = 0x2;     // LC_SYMTAB
constexpr std::uint32_t segmentCommand64 = 0x19;       // LC_SEGMENT_64
constexpr std::uint32_t minimumSymbolTableCommandSize = 24;
constexpr std::uint32_t minimumSegmentCommandSize = 72;
constexpr std::uint64_t symbolEntrySize = 16;          // nlist_64
constexpr char linkEditName[] = "__LINKEDIT";

// Whether [offset, offset + length) lies within size bytes, decided without forming a sum.
bool fits(std::uint64_t offset, std::uint64_t length, std::uint64_t size)
{
    // With offset 8, length 4 and size 10 the test is 4 <= 2, which fails. The first comparison
    // keeps the subtraction from wrapping.
    return offset <= size && length <= size - offset;
}

// Whether [start, start + length) lies within [rangeStart, rangeStart + rangeLength).
bool inside(std::uint64_t start, std::uint64_t length, std::uint64_t rangeStart, std::uint64_t rangeLength)
{
    return start >= rangeStart && fits(start - rangeStart, length, rangeLength);
}

std::optional<std::uint64_t> add(std::uint64_t a, std::uint64_t b)
{
    if (b > std::numeric_limits<std::uint64_t>::max() - a) {
        return std::nullopt;
    }
    return a + b;
}

std::optional<std::uint64_t> addSigned(std::uint64_t a, std::int64_t b)
{
    if (b >= 0) {
        return add(a, static_cast<std::uint64_t>(b));
    }
    // The magnitude of a negative 64-bit number, INT64_MIN included, without negating it.
    const std::uint64_t magnitude = static_cast<std::uint64_t>(-(b + 1)) + 1;
    // For b = -5, -(b + 1) is 4 and the magnitude is 5. An a of 3 would then fall below zero, so
    // there is no result.
    if (magnitude > a) {
        return std::nullopt;
    }
    return a - magnitude;
}

// Little-endian reads that give nothing instead of reading past the bytes.
class Bytes {
public:
    explicit Bytes(QByteArrayView view) : view_(view) {}

    std::uint64_t size() const { return static_cast<std::uint64_t>(view_.size()); }
    // Unchecked, unlike u32() and u64(): the caller must already know that the bytes it reads from
    // here lie inside the view.
    const char* at(std::uint64_t offset) const { return view_.data() + offset; }

    std::optional<std::uint32_t> u32(std::uint64_t offset) const
    {
        if (!fits(offset, 4, size())) {
            return std::nullopt;
        }
        return qFromLittleEndian<quint32>(at(offset));
    }

    std::optional<std::uint64_t> u64(std::uint64_t offset) const
    {
        if (!fits(offset, 8, size())) {
            return std::nullopt;
        }
        return qFromLittleEndian<quint64>(at(offset));
    }

private:
    // A view only; the image's memory must outlive this object.
    QByteArrayView view_;
};

struct SymbolTable {
    std::uint32_t symbolOffset = 0;
    std::uint32_t symbolCount = 0;
    std::uint32_t stringOffset = 0;
    std::uint32_t stringSize = 0;
};

struct Segment {
    std::uint64_t address = 0;
    std::uint64_t fileOffset = 0;
    std::uint64_t fileSize = 0;
};

struct LoadCommands {
    std::optional<SymbolTable> symbolTable;
    std::optional<Segment> linkEdit;
};

// A segment name compares as a C text of at most 16 bytes.
bool isLinkEdit(const Bytes& bytes, std::uint64_t nameOffset)
{
    // The length leaves out the literal's terminator, so 10 characters are compared and the
    // eleventh byte must be zero. The caller tests the command's size first, which keeps these
    // bytes inside the command.
    constexpr std::size_t length = sizeof(linkEditName) - 1;
    return std::memcmp(bytes.at(nameOffset), linkEditName, length) == 0 && bytes.at(nameOffset)[length] == '\0';
}

// The last symbol table and the last link-edit segment of the load commands; nothing when
// the header or a command is malformed.
std::optional<LoadCommands> readLoadCommands(const Bytes& bytes)
{
    const auto magic = bytes.u32(0);
    const auto commandCount = bytes.u32(16);
    const auto commandsSize = bytes.u32(20);
    // The whole 32-byte header must be there, although the fields read from it end at byte 24.
    if (!magic || *magic != magic64 || !commandCount || !commandsSize || !fits(0, headerSize, bytes.size())) {
        return std::nullopt;
    }
    if (*commandCount == 0 || *commandsSize < commandHeaderSize || !fits(headerSize, *commandsSize, bytes.size())) {
        return std::nullopt;
    }
    // Two 32-bit sized numbers cannot wrap in 64 bits, and the check above puts this end inside
    // the bytes. A read that stays before it therefore has a value.
    const std::uint64_t end = headerSize + *commandsSize;
    LoadCommands found;
    std::uint64_t offset = headerSize;
    for (std::uint32_t index = 0; index < *commandCount; ++index) {
        // A command count too large for the command area ends the walk here and keeps what was
        // found, whereas a command with a bad size below rejects the image.
        if (!fits(offset, commandHeaderSize, end)) {
            break;
        }
        const std::uint32_t command = *bytes.u32(offset);
        const std::uint32_t size = *bytes.u32(offset + 4);
        // The lower limit also guarantees progress: a size of 0 would leave the offset where it
        // is.
        if (size < commandHeaderSize || !fits(offset, size, end)) {
            return std::nullopt;
        }
        if (command == symbolTableCommand && size >= minimumSymbolTableCommandSize) {
            // The minimum size of 24 covers these four fields, the last of which ends at byte 24.
            // A later symbol table command replaces an earlier one.
            found.symbolTable = SymbolTable{*bytes.u32(offset + 8), *bytes.u32(offset + 12), *bytes.u32(offset + 16),
                                            *bytes.u32(offset + 20)};
        } else if (command == segmentCommand64 && size >= minimumSegmentCommandSize && isLinkEdit(bytes, offset + 8)) {
            // The fields are the segment's address, file offset and file size; the memory size at
            // byte 32 is skipped.
            found.linkEdit = Segment{*bytes.u64(offset + 24), *bytes.u64(offset + 40), *bytes.u64(offset + 48)};
        }
        offset += size;
    }
    return found;
}

// Where a range of the file's link-edit data lies in the image's bytes: the segment is mapped
// at its address plus the slide, so file offset x lies at that plus (x - file offset).
std::optional<std::uint64_t> mappedOffset(const Segment& linkEdit, std::uint64_t fileOffset, std::uint64_t length,
                                          std::uint64_t headerAddress, std::int64_t slide, std::uint64_t imageSize)
{
    const auto segmentStart = addSigned(linkEdit.address, slide);
    // The subtraction cannot wrap because search() has already placed the range inside the
    // segment. For a segment at address 0x8000 with file offset 0x4000 and a slide of 0x1000, file
    // offset 0x4040 maps to 0x9040. With the header at 0x1000 the result is 0x8040.
    const auto start = segmentStart ? add(*segmentStart, fileOffset - linkEdit.fileOffset) : std::nullopt;
    // A start below the header is refused before the subtraction, which would otherwise wrap to a
    // huge offset.
    if (!start || *start < headerAddress || !fits(*start - headerAddress, length, imageSize)) {
        return std::nullopt;
    }
    return *start - headerAddress;
}

} // namespace

MachOSymbolLookup MachOSymbolLookup::search(QByteArrayView memory, std::uint64_t headerAddress, std::int64_t slide,
                                            QByteArrayView symbolName)
{
    const MachOSymbolLookup unreadable{Outcome::unreadable, 0};
    const MachOSymbolLookup notInImage{Outcome::notInImage, 0};
    const Bytes bytes(memory);
    const std::optional<LoadCommands> commands = readLoadCommands(bytes);
    if (!commands || !commands->symbolTable || !commands->linkEdit) {
        return unreadable;
    }
    const SymbolTable& table = *commands->symbolTable;
    const Segment& linkEdit = *commands->linkEdit;
    // The count is widened before multiplying, since a 32-bit product would wrap from 0x10000000
    // symbols on.
    const std::uint64_t symbolsLength = std::uint64_t{table.symbolCount} * symbolEntrySize;
    if (!inside(table.symbolOffset, symbolsLength, linkEdit.fileOffset, linkEdit.fileSize)
        || !inside(table.stringOffset, table.stringSize, linkEdit.fileOffset, linkEdit.fileSize)) {
        return unreadable;
    }
    // Answered before the mapping step, so an empty table counts as readable even if its place is
    // not within the mapped bytes.
    if (table.symbolCount == 0) {
        return notInImage;
    }
    const auto symbols = mappedOffset(linkEdit, table.symbolOffset, symbolsLength, headerAddress, slide, bytes.size());
    const auto strings = mappedOffset(linkEdit, table.stringOffset, table.stringSize, headerAddress, slide, bytes.size());
    if (!symbols || !strings) {
        return unreadable;
    }
    for (std::uint32_t index = 0; index < table.symbolCount; ++index) {
        // mappedOffset() has checked the full length of the table, so each entry lies inside the
        // bytes and the two reads below have a value.
        const std::uint64_t entry = *symbols + std::uint64_t{index} * symbolEntrySize;
        const std::uint32_t nameIndex = *bytes.u32(entry);
        const std::uint64_t value = *bytes.u64(entry + 8);
        // An index outside the string table skips this entry only; the search goes on.
        if (nameIndex >= table.stringSize) {
            continue;
        }
        const char* name = bytes.at(*strings + nameIndex);
        // The scan is limited to the rest of the string table, so a last name without a terminator
        // is skipped instead of read past its end.
        const auto* terminator = static_cast<const char*>(std::memchr(name, '\0', table.stringSize - nameIndex));
        // The whole name must match: searching "_open" does not accept "_openat". An entry of
        // value 0, as undefined symbols usually have, is passed over so that a later entry of the
        // same name can still match.
        if (!terminator || QByteArrayView(name, terminator - name) != symbolName || value == 0) {
            continue;
        }
        // If the slide takes the value out of the 64-bit range, the entry counts as no match and
        // the loop continues.
        if (const auto address = addSigned(value, slide)) {
            return MachOSymbolLookup{Outcome::found, *address};
        }
    }
    return notInImage;
}

} // namespace sorvan
