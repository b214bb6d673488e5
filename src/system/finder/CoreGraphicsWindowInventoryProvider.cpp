/*
 * Asks the window server for its windows and turns the answer into typed records, or into one
 * failure that says why there are none. loadInventory only moves the work to the actor's strand;
 * loadInventoryOnActor makes a single query and takes the answer through three gates in order: an
 * answer at all, a list of dictionaries, an identity in every record. The parsing after the second
 * gate dereferences array() and map() without testing them, so that gate must stay ahead of it.
 * Apart from the two identity numbers, a missing or wrongly typed field is left empty and does not
 * fail the read.
 */
#include "system/finder/CoreGraphicsWindowInventoryProvider.h"

#include "foundation/Log.h"

#include <cstdint>
#include <optional>

namespace sorvan {

namespace {

using platform::Value;
namespace Key = platform::WindowDescriptionKey;

// An absent key and a value that is not text both give nothing, so the caller cannot tell the two
// apart.
std::optional<QString> optionalText(const Value::Map& record, const QString& key)
{
    const auto entry = record.find(key);
    if (entry == record.end() || !entry->second.text())
        return std::nullopt;
    return *entry->second.text();
}

std::optional<platform::Number> optionalNumber(const Value::Map& record, const QString& key)
{
    const auto entry = record.find(key);
    return entry == record.end() ? std::nullopt : entry->second.number();
}

// The system's Booleans are numbers: a Boolean, or any number read as zero or not.
std::optional<bool> optionalFlag(const Value::Map& record, const QString& key)
{
    const auto entry = record.find(key);
    if (entry == record.end())
        return std::nullopt;
    if (const std::optional<bool> flag = entry->second.boolean())
        return flag;
    // The number is compared with zero in its own kind: a real 0.5 is true and an integer 0 is
    // false.
    if (const std::optional<platform::Number> number = entry->second.number())
        return number->isReal() ? number->doubleValue() != 0 : number->int64Value() != 0;
    // Any other kind gives nothing instead of false, which keeps "not told" distinct from "off
    // screen" in isOnScreen.
    return std::nullopt;
}

// A record without a number for the window or its owner has no identity and yields nothing.
std::optional<WindowServerWindow> parseRecord(const Value::Map& record)
{
    const std::optional<platform::Number> number = optionalNumber(record, Key::number);
    const std::optional<platform::Number> owner = optionalNumber(record, Key::ownerPID);
    if (!number || !owner)
        return std::nullopt;
    WindowServerWindow window;
    window.cgWindowID = number->uint32Value();
    window.ownerPID = owner->int32Value();
    window.ownerName = optionalText(record, Key::ownerName);
    window.windowName = optionalText(record, Key::name);
    // A rectangle that is missing or cannot be read leaves the window without bounds, and the
    // record still counts as parsed.
    if (const auto bounds = record.find(Key::bounds); bounds != record.end()) {
        if (const std::optional<WorkspaceRect> rect = platform::rectFromDictionary(bounds->second))
            window.bounds = WindowServerBounds{rect->origin.x, rect->origin.y, rect->size.width, rect->size.height};
    }
    window.isOnScreen = optionalFlag(record, Key::isOnscreen);
    return window;
}

// Whether the answer is a list of dictionaries; an empty list is one.
bool isListOfRecords(const Value& answer)
{
    // Each entry is checked before a single one is parsed, so one stray value that is not a
    // dictionary fails the whole list.
    const Value::Array* records = answer.array();
    if (!records)
        return false;
    for (const Value& record : *records) {
        if (!record.map())
            return false;
    }
    return true;
}

} // namespace

CoreGraphicsWindowInventoryProvider::CoreGraphicsWindowInventoryProvider(const Executor& base,
                                                                         std::shared_ptr<platform::WindowList> windowList)
    : Actor(base)
    , windowList_(std::move(windowList))
{
}

Task<WindowServerInventoryResult> CoreGraphicsWindowInventoryProvider::loadInventory()
{
    // shared_from_this needs a shared_ptr that already owns the provider; without one it throws
    // std::bad_weak_ptr.
    return onActor([self = shared_from_this()] { return self->loadInventoryOnActor(); });
}

WindowServerInventoryResult CoreGraphicsWindowInventoryProvider::loadInventoryOnActor() const
{
    const std::optional<Value> answer = windowList_->copyWindowInfo(platform::WindowListOption::all, 0);
    // No answer is a failure, but an empty list is not: it passes the gates below and ends as an
    // available inventory with no windows.
    if (!answer) {
        logError(lcWindowServerInventory(), "CGWindowListCopyWindowInfo returned nil without NSError");
        return WindowServerInventoryResult::unavailable(WindowServerInventoryFailure::WindowListReturnedNil{});
    }
    if (!isListOfRecords(*answer)) {
        const QString actualType = platform::kindName(answer->kind());
        logError(lcWindowServerInventory(), "CG window list bridge failed actualType=%1", actualType);
        return WindowServerInventoryResult::unavailable(
            WindowServerInventoryFailure::InvalidWindowListRepresentation{actualType});
    }
    const Value::Array& records = *answer->array();
    WindowServerInventory inventory;
    std::int64_t missingIdentity = 0;
    // The loop goes on after a bad record so that the count is complete. With 5 records of which 2
    // lack an owner, missingIdentity ends at 2 and the 3 parsed windows are dropped.
    for (const Value& record : records) {
        if (std::optional<WindowServerWindow> window = parseRecord(*record.map()))
            inventory.windows.push_back(std::move(*window));
        else
            ++missingIdentity;
    }
    if (missingIdentity != 0) {
        logError(lcWindowServerInventory(), "CG window list has records missing identity count=%1", missingIdentity);
        return WindowServerInventoryResult::unavailable(
            WindowServerInventoryFailure::WindowRecordsMissingIdentity{missingIdentity});
    }
    // Both counts are equal here, because a record that failed to parse has already returned
    // above. The size has to be read before the inventory is moved into the result.
    logInfo(lcWindowServerInventory(), "Window server inventory loaded parsedCount=%1 rawCount=%2",
            static_cast<std::int64_t>(inventory.windows.size()), static_cast<std::int64_t>(records.size()));
    return WindowServerInventoryResult::available(std::move(inventory));
}

} // namespace sorvan
