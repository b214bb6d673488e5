/*
 * Builds the bytes of a small Mach-O image in memory. withSymbols() lays out symbol and string
 * tables with linkEditOf(), then describes them in three load commands; memory() joins header,
 * commands and link-edit data, and loaded() adds path and slide. Sizes written into commands and
 * header may differ from the real ones, which lets a test describe a malformed image.
 */
#include "platform/sim/SimMachOImage.h"

#include <QtEndian>

#include <stdexcept>

namespace sorvan::sim {

namespace {

constexpr std::uint32_t segment64 = 0x19;
constexpr std::uint32_t symbolTable = 0x2;
constexpr std::uint32_t headerSize = 32;

// Writes little-endian whatever the host's byte order. There is no bounds check: the buffer must
// already reach offset + 4.
void putU32(QByteArray& bytes, qsizetype offset, std::uint32_t value)
{
    qToLittleEndian<quint32>(value, bytes.data() + offset);
}

void putU64(QByteArray& bytes, qsizetype offset, std::uint64_t value)
{
    qToLittleEndian<quint64>(value, bytes.data() + offset);
}

} // namespace

// Entries refer to names by their offset in the string table. For "_a" and "_bc" the offsets are 1
// and 4, since the table starts with a NUL and each name ends in one; the entries take 32 bytes,
// so stringOffset is 32 and stringSize 8.
SimMachOImage::LinkEdit SimMachOImage::linkEditOf(const std::vector<Symbol>& symbols)
{
    LinkEdit linkEdit;
    QByteArray strings(1, '\0');
    for (const Symbol& symbol : symbols) {
        linkEdit.bytes += symbolEntry(static_cast<std::uint32_t>(strings.size()), symbol.value);
        strings += symbol.name;
        strings += '\0';
    }
    linkEdit.symbolCount = static_cast<std::uint32_t>(symbols.size());
    // Taken before the strings are appended, while the size still covers the entries alone.
    linkEdit.stringOffset = static_cast<std::uint32_t>(linkEdit.bytes.size());
    linkEdit.stringSize = static_cast<std::uint32_t>(strings.size());
    linkEdit.bytes += strings;
    return linkEdit;
}

QByteArray SimMachOImage::symbolEntry(std::uint32_t stringIndex, std::uint64_t value)
{
    QByteArray entry(16, '\0');
    putU32(entry, 0, stringIndex);
    entry[4] = char(0x0e);  // a local symbol defined in a section
    entry[5] = char(1);
    putU64(entry, 8, value);
    return entry;
}

QByteArray SimMachOImage::segmentCommand(const QByteArray& name, std::uint64_t address, std::uint64_t size,
                                         std::uint64_t fileOffset, std::uint64_t fileSize, std::uint32_t commandSize)
{
    // Built at full length so that the writes at fixed offsets fit, then cut to the size asked
    // for. A commandSize of 40 gives a command that ends before its file offset and file size.
    QByteArray command(std::max<qsizetype>(commandSize, 72), '\0');
    putU32(command, 0, segment64);
    putU32(command, 4, commandSize);
    // Replaces as many bytes as it inserts, so later fields keep their offsets. A name of 16 bytes
    // or more fills the field without a closing NUL.
    command.replace(8, std::min<qsizetype>(name.size(), 16), name.left(16));
    putU64(command, 24, address);
    putU64(command, 32, size);
    putU64(command, 40, fileOffset);
    putU64(command, 48, fileSize);
    command.truncate(commandSize);
    return command;
}

QByteArray SimMachOImage::symbolTableCommand(std::uint32_t symbolOffset, std::uint32_t symbolCount,
                                             std::uint32_t stringOffset, std::uint32_t stringSize,
                                             std::uint32_t commandSize)
{
    // Padded and cut like a segment command: with a commandSize of 16 the string table's offset
    // and size are lost.
    QByteArray command(std::max<qsizetype>(commandSize, 24), '\0');
    putU32(command, 0, symbolTable);
    putU32(command, 4, commandSize);
    putU32(command, 8, symbolOffset);
    putU32(command, 12, symbolCount);
    putU32(command, 16, stringOffset);
    putU32(command, 20, stringSize);
    command.truncate(commandSize);
    return command;
}

QByteArray SimMachOImage::rawCommand(std::uint32_t command, std::uint32_t commandSize)
{
    // At least the 8 header bytes are produced, but the size field keeps the value given: 0 yields
    // 8 bytes that claim a size of 0.
    QByteArray bytes(std::max<qsizetype>(commandSize, 8), '\0');
    putU32(bytes, 0, command);
    putU32(bytes, 4, commandSize);
    bytes.truncate(std::max<qsizetype>(commandSize, 8));
    return bytes;
}

// The symbol table command speaks in file offsets, while memory() places the data by memory
// offset, so a reader must translate through __LINKEDIT. With two symbols the strings are at file
// offset 0x100020 and at 0x420 in memory. The addresses are copied into the commands here;
// changing textAddress or linkEditMemoryOffset afterwards does not update them.
SimMachOImage SimMachOImage::withSymbols(const std::vector<Symbol>& symbols)
{
    const LinkEdit data = linkEditOf(symbols);
    SimMachOImage image;
    const std::uint64_t fileOffset = defaultLinkEditFileOffset;
    image.commands.push_back(segmentCommand("__TEXT", image.textAddress, image.linkEditMemoryOffset, 0,
                                            image.linkEditMemoryOffset));
    image.commands.push_back(segmentCommand("__LINKEDIT", image.textAddress + image.linkEditMemoryOffset,
                                            std::uint64_t(data.bytes.size()), fileOffset,
                                            std::uint64_t(data.bytes.size())));
    image.commands.push_back(symbolTableCommand(std::uint32_t(fileOffset), data.symbolCount,
                                                std::uint32_t(fileOffset + data.stringOffset), data.stringSize));
    image.linkEdit = data.bytes;
    return image;
}

QByteArray SimMachOImage::memory() const
{
    QByteArray header(headerSize, '\0');
    std::uint32_t total = 0;
    for (const QByteArray& command : commands) {
        total += static_cast<std::uint32_t>(command.size());
    }
    putU32(header, 0, magic);
    putU32(header, 4, 0x0100000C);  // arm64
    putU32(header, 12, 0x6);        // a dynamic library
    // The overrides change only what the header claims; the commands that follow are written in
    // full regardless.
    putU32(header, 16, commandCount.value_or(static_cast<std::uint32_t>(commands.size())));
    putU32(header, 20, commandsSize.value_or(total));
    QByteArray bytes = header;
    for (const QByteArray& command : commands) {
        bytes += command;
    }
    // Must come before the resize, which would otherwise cut off commands. The three from
    // withSymbols() end at 32 + 72 + 72 + 24 = 200 bytes, well within the default 1024.
    if (static_cast<std::uint64_t>(bytes.size()) > linkEditMemoryOffset) {
        throw std::invalid_argument("SimMachOImage: the load commands overlap the link-edit data");
    }
    bytes.resize(static_cast<qsizetype>(linkEditMemoryOffset), '\0');
    bytes += linkEdit;
    return bytes;
}

platform::LoadedImage SimMachOImage::loaded(const QString& path, std::int64_t slide) const
{
    // A negative slide works through unsigned wrap-around: -0x4000 turns 0x180000000 into
    // 0x17FFFC000. The bytes do not change with the slide, so the commands keep their unslid
    // addresses.
    return platform::LoadedImage{path, memory(), textAddress + static_cast<std::uint64_t>(slide), slide};
}

} // namespace sorvan::sim
