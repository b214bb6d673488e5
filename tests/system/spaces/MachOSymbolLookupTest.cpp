/*
 * Drives a symbol search over Mach-O images built in memory, most of them one small edit away from
 * a well-formed image. The tests keep three outcomes apart: the symbol was found and its slid
 * address is given, the image was readable but has no usable entry for the name, or its structure
 * cannot be relied on. The helpers lean on the command order of goodImage(), where index 1 is the
 * link-edit segment and index 2 the symbol table, so a change to that order affects the edits made
 * by index.
 */
#include "platform/sim/SimMachOImage.h"
#include "system/spaces/MachOSymbolLookup.h"

#include <gtest/gtest.h>

#include <functional>
#include <limits>

namespace sorvan::test {
namespace {

using sim::SimMachOImage;
using Outcome = MachOSymbolLookup::Outcome;

// The mangled name of a function with internal linkage, with the extra leading underscore Mach-O
// puts before symbol names.
const QByteArray wanted = "__ZL7performP9Operation";
// The address as the symbol table stores it, before the slide is added.
constexpr std::uint64_t wantedValue = SimMachOImage::defaultTextAddress + 0x2F10;
// Not zero, so a search that forgot to add the slide would give a wrong address.
constexpr std::int64_t slide = 0x34A8000;
// Symbol table commands locate their tables by file offset, not by address; the segment command
// ties the two together.
constexpr std::uint64_t fileOffset = SimMachOImage::defaultLinkEditFileOffset;

// A well-formed image: __TEXT, __LINKEDIT, then the symbol table of two symbols, the wanted
// one second.
SimMachOImage goodImage()
{
    return SimMachOImage::withSymbols({{"_other", SimMachOImage::defaultTextAddress + 0x100}, {wanted, wantedValue}});
}

// Searches for the wanted name only; the other arguments come from the image as it would be loaded
// at the given slide.
MachOSymbolLookup search(const SimMachOImage& image, std::int64_t imageSlide = slide)
{
    const platform::LoadedImage loaded = image.loaded(QStringLiteral("/image"), imageSlide);
    return MachOSymbolLookup::search(loaded.memory, loaded.headerAddress, loaded.slide, wanted);
}

// The image with its link-edit data replaced by raw symbol entries and a raw string table.
SimMachOImage withRawTable(const QByteArray& entries, std::uint32_t entryCount, const QByteArray& strings)
{
    SimMachOImage image = goodImage();
    // The strings follow the entries directly, so with one 16-byte entry the string table starts
    // at fileOffset + 16.
    image.linkEdit = entries + strings;
    const auto size = static_cast<std::uint64_t>(image.linkEdit.size());
    // Both commands are rewritten to fit the new data. With stale sizes the search could fail on
    // the table bounds before it reached the entry under test.
    image.commands[1] = SimMachOImage::segmentCommand("__LINKEDIT", image.textAddress + image.linkEditMemoryOffset,
                                                      size, fileOffset, size);
    image.commands[2] = SimMachOImage::symbolTableCommand(std::uint32_t(fileOffset), entryCount,
                                                          std::uint32_t(fileOffset + entries.size()),
                                                          std::uint32_t(strings.size()));
    return image;
}

// Every call edits a fresh good image, so one case cannot affect another.
SimMachOImage changed(const std::function<void(SimMachOImage&)>& change)
{
    SimMachOImage image = goodImage();
    change(image);
    return image;
}

TEST(MachOSymbolLookup, FindsALocalSymbolThroughTheImagesOwnSymbolTable)
{
    EXPECT_EQ(search(goodImage()), (MachOSymbolLookup{Outcome::found, wantedValue + slide}));
    // A negative slide has to lower the address: wantedValue - 0x1000.
    EXPECT_EQ(search(goodImage(), -0x1000), (MachOSymbolLookup{Outcome::found, wantedValue - 0x1000}))
        << "an image moved down";
    // A readable image without the name is notInImage, which differs from the unreadable expected
    // of broken images below.
    EXPECT_EQ(search(SimMachOImage::withSymbols({{"_other", 0x100}})).outcome, Outcome::notInImage);
}

TEST(MachOSymbolLookup, RefusesMalformedHeadersAndLoadCommands)
{
    const auto linkEditAddress = SimMachOImage::defaultTextAddress + SimMachOImage::defaultLinkEditMemoryOffset;
    // Taken from the good image so that, in the segment cases below, the name or the command size
    // is the only thing wrong.
    const auto linkEditSize = static_cast<std::uint64_t>(goodImage().linkEdit.size());
    struct Case {
        const char* name;
        SimMachOImage image;
    };
    const Case cases[] = {
        {"32-bit magic", changed([](SimMachOImage& i) { i.magic = 0xFEEDFACE; })},
        {"byte-swapped magic", changed([](SimMachOImage& i) { i.magic = 0xCFFAEDFE; })},
        {"zero commands", changed([](SimMachOImage& i) { i.commandCount = 0; })},
        {"command area below 8 bytes", changed([](SimMachOImage& i) { i.commandsSize = 7; })},
        {"command area beyond the image",
         changed([](SimMachOImage& i) { i.commandsSize = std::numeric_limits<std::uint32_t>::max(); })},
        {"a command below 8 bytes",
         changed([](SimMachOImage& i) { i.commands.insert(i.commands.begin(), SimMachOImage::rawCommand(0x1B, 4)); })},
        {"a command overrunning the command area",
         changed([](SimMachOImage& i) {
             i.commands.push_back(SimMachOImage::rawCommand(0x1B, 16));
             // The first three commands take 72 + 72 + 24 = 168 bytes, leaving 12. The 8-byte
             // header of the fourth fits but its 16 bytes do not, which makes the image
             // unreadable.
             i.commandsSize = 72 + 72 + 24 + 12;
         })},
        {"no symbol table", changed([](SimMachOImage& i) { i.commands.pop_back(); })},
        {"a symbol table command of 23 bytes is none",
         changed([](SimMachOImage& i) { i.commands[2] = SimMachOImage::symbolTableCommand(0, 0, 0, 0, 23); })},
        {"no link-edit segment", changed([](SimMachOImage& i) { i.commands.erase(i.commands.begin() + 1); })},
        {"a segment name that only starts with __LINKEDIT",
         changed([&](SimMachOImage& i) {
             // The name must match as a whole; a comparison of the first ten characters would
             // accept this one.
             i.commands[1] = SimMachOImage::segmentCommand("__LINKEDITX", linkEditAddress, linkEditSize, fileOffset,
                                                           linkEditSize);
         })},
        {"a link-edit command of 71 bytes is none",
         changed([&](SimMachOImage& i) {
             // The last argument sets the command size to 71, one byte less than a 64-bit segment
             // command takes.
             i.commands[1] = SimMachOImage::segmentCommand("__LINKEDIT", linkEditAddress, linkEditSize, fileOffset,
                                                           linkEditSize, 71);
         })},
        {"the commands stop before the symbol table", changed([](SimMachOImage& i) { i.commandCount = 2; })},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(search(c.image).outcome, Outcome::unreadable);
    }
}

TEST(MachOSymbolLookup, StopsWalkingWhenTheNextCommandHeaderWouldPassTheCommandArea)
{
    SimMachOImage image = goodImage();
    image.commandCount = 9;  // more than there are; the area ends four bytes after the last one
    // Here 4 of the 172 bytes are left, too few for an 8-byte command header, so the walk ends
    // normally and keeps what it has gathered, although the count promises more commands.
    image.commandsSize = 72 + 72 + 24 + 4;
    image.commands.push_back(QByteArray(4, '\x7F'));
    EXPECT_EQ(search(image).outcome, Outcome::found);
}

TEST(MachOSymbolLookup, TheLastSymbolTableAndLinkEditSegmentWin)
{
    const SimMachOImage other = SimMachOImage::withSymbols({{"_other", 0x100}});
    SimMachOImage laterEmpty = goodImage();
    laterEmpty.commands.push_back(SimMachOImage::symbolTableCommand(std::uint32_t(fileOffset), 0,
                                                                    std::uint32_t(fileOffset), 0));
    EXPECT_EQ(search(laterEmpty).outcome, Outcome::notInImage) << "an empty symbol table after the full one";

    SimMachOImage laterFull = goodImage();
    // This puts a command for a single symbol at index 2 and moves the good one to index 3. If the
    // first one won, the search would stop short of the wanted symbol, which is second.
    laterFull.commands.insert(laterFull.commands.begin() + 2, other.commands[2]);
    EXPECT_EQ(search(laterFull).outcome, Outcome::found) << "the full symbol table after another";

    SimMachOImage laterSegment = goodImage();
    // It covers only the first 16 bytes of the file. The search must not fall back to the earlier
    // segment that does hold the tables.
    laterSegment.commands.push_back(SimMachOImage::segmentCommand("__LINKEDIT", 0, 16, 0, 16));
    EXPECT_EQ(search(laterSegment).outcome, Outcome::unreadable)
        << "a later link-edit segment that does not hold the tables";
}

TEST(MachOSymbolLookup, KeepsTheTablesInsideTheLinkEditSegmentAndTheImage)
{
    const auto linkEditAddress = SimMachOImage::defaultTextAddress + SimMachOImage::defaultLinkEditMemoryOffset;
    const SimMachOImage image = goodImage();
    const auto size = static_cast<std::uint64_t>(image.linkEdit.size());
    // Used for the offset and size of its string table only, which match those of goodImage()
    // because the names are the same.
    const SimMachOImage::LinkEdit data = SimMachOImage::linkEditOf({{"_other", 0x100}, {wanted, wantedValue}});
    const auto symtab = [&](std::uint64_t symbols, std::uint32_t count, std::uint64_t strings, std::uint32_t stringSize) {
        return changed([=](SimMachOImage& i) {
            i.commands[2] = SimMachOImage::symbolTableCommand(std::uint32_t(symbols), count, std::uint32_t(strings),
                                                              stringSize);
        });
    };
    const auto segment = [&](std::uint64_t address, std::uint64_t offset, std::uint64_t fileSize) {
        return changed([=](SimMachOImage& i) {
            i.commands[1] = SimMachOImage::segmentCommand("__LINKEDIT", address, fileSize, offset, fileSize);
        });
    };
    constexpr auto maximum = std::numeric_limits<std::uint64_t>::max();
    struct Case {
        const char* name;
        SimMachOImage image;
        std::int64_t slide;
        Outcome outcome;
    };
    // The wrapping rows are chosen so that careless arithmetic would pass them: 0x1000'0002
    // entries of 16 bytes make 0x1'0000'0020, which cut to 32 bits is 32, just the size of the two
    // real entries. Likewise maximum - 8 plus 64 wraps to 55. Chopping one byte leaves the
    // commands as they were, so the tables fit the segment but no longer the image's bytes.
    const Case cases[] = {
        {"symbols before the segment", symtab(fileOffset - 16, 2, fileOffset + data.stringOffset, data.stringSize),
         slide, Outcome::unreadable},
        {"symbols past its end", symtab(fileOffset, 1000, fileOffset + data.stringOffset, data.stringSize), slide,
         Outcome::unreadable},
        {"a symbol count whose size wraps in 32 bits",
         symtab(fileOffset, 0x1000'0002, fileOffset + data.stringOffset, data.stringSize), slide, Outcome::unreadable},
        {"strings past its end", symtab(fileOffset, 2, fileOffset + data.stringOffset, data.stringSize + 1), slide,
         Outcome::unreadable},
        {"a segment file range that wraps", segment(linkEditAddress, maximum - 8, 64), slide, Outcome::unreadable},
        {"a segment address that wraps with the slide", segment(maximum - 16, fileOffset, size), slide,
         Outcome::unreadable},
        {"a slide that moves the segment below zero", goodImage(), std::numeric_limits<std::int64_t>::min(),
         Outcome::unreadable},
        {"a segment mapped before the header", segment(SimMachOImage::defaultTextAddress - 0x100, fileOffset, size),
         slide, Outcome::unreadable},
        {"tables mapped past the image's bytes",
         changed([](SimMachOImage& i) { i.linkEdit.chop(1); }), slide, Outcome::unreadable},
        {"an empty symbol table goes on with the next image", symtab(fileOffset, 0, fileOffset, 0), slide,
         Outcome::notInImage},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(search(c.image, c.slide).outcome, c.outcome);
    }
}

TEST(MachOSymbolLookup, SkipsEntriesWhoseNamesOrValuesCannotBeUsed)
{
    // The table is 25 bytes long: a NUL, the 23 characters of the name and its closing NUL. Index
    // 25 is therefore the first one outside it, and chopping one byte removes just the closing
    // NUL.
    const QByteArray strings = QByteArray(1, '\0') + wanted + '\0';  // the name at index 1
    const auto entry = SimMachOImage::symbolEntry;
    struct Case {
        const char* name;
        SimMachOImage image;
        Outcome outcome;
    };
    // A bad entry costs only itself: the image still counts as readable, and the search goes on to
    // later entries, as the two rows with a usable second entry show.
    const Case cases[] = {
        {"string index out of range", withRawTable(entry(200, wantedValue), 1, strings), Outcome::notInImage},
        {"string index at the table's end",
         withRawTable(entry(std::uint32_t(strings.size()), wantedValue), 1, strings), Outcome::notInImage},
        {"no NUL before the table's end", withRawTable(entry(1, wantedValue), 1, strings.chopped(1)),
         Outcome::notInImage},
        {"a longer name", withRawTable(entry(1, wantedValue), 1, QByteArray(1, '\0') + wanted + "X" + '\0'),
         Outcome::notInImage},
        {"value 0", withRawTable(entry(1, 0), 1, strings), Outcome::notInImage},
        {"value 0, then a usable entry", withRawTable(entry(1, 0) + entry(1, wantedValue), 2, strings),
         Outcome::found},
        {"a bad index, then a usable entry", withRawTable(entry(500, 1) + entry(1, wantedValue), 2, strings),
         Outcome::found},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(search(c.image).outcome, c.outcome);
    }
    const SimMachOImage wraps = withRawTable(entry(1, std::numeric_limits<std::uint64_t>::max() - 1), 1, strings);
    EXPECT_EQ(search(wraps).outcome, Outcome::notInImage) << "a value that wraps with the slide is no address";
}

} // namespace
} // namespace sorvan::test
