/*
 * Models event descriptors as values made of a type code and either raw bytes or a body of keyed
 * entries. Simple values are packed into bytes by the factories and unpacked by readers that check
 * type and length first. Records, object specifiers and events keep their entries in a Composite,
 * which copies of a descriptor share and which is replaced, not altered, when an entry is set.
 * Coercion covers a small set of conversions between records and specifiers and among the Boolean
 * types. Description and equality walk the nested entries recursively.
 */
#include "platform/AppleEventDescriptor.h"

#include "platform/AppleEventCodes.h"

#include <QStringList>

#include <cstring>
#include <utility>

namespace sorvan::platform {

// The body of a record, object specifier or event. Entries stay in the order they were added, and
// setDescriptor keeps each keyword unique. Once a descriptor holds a body it is const, because
// other descriptors may share it.
struct AppleEventDescriptor::Composite {
    std::vector<std::pair<FourCharCode, AppleEventDescriptor>> entries;
    // Events only.
    bool isEvent = false;
    FourCharCode eventClass;
    FourCharCode eventID;
    std::optional<AppleEventDescriptor> target;
    std::int16_t returnID = 0;
    std::int32_t transactionID = 0;

    // Entries are compared in sequence, so two records with the same keywords added in a different
    // order are not equal.
    friend bool operator==(const Composite&, const Composite&) = default;
};

namespace {

// Packs a value in the byte order of the running machine, so the bytes suit fromHostBytes in the
// same process. On a little-endian machine a 32-bit 1 becomes 01 00 00 00.
template <typename T>
QByteArray hostBytes(T value)
{
    QByteArray bytes(sizeof(T), Qt::Uninitialized);
    std::memcpy(bytes.data(), &value, sizeof(T));
    return bytes;
}

template <typename T>
std::optional<T> fromHostBytes(const QByteArray& bytes)
{
    // Only an exact length is accepted; three bytes for a 32-bit number give nothing instead of a
    // partly filled value.
    if (bytes.size() != static_cast<qsizetype>(sizeof(T)))
        return std::nullopt;
    T value{};
    // Copying avoids reading through a cast pointer, which could break alignment and aliasing
    // rules.
    std::memcpy(&value, bytes.constData(), sizeof(T));
    return value;
}

bool isContainerType(FourCharCode type)
{
    return type == AppleEventType::record || type == AppleEventType::objectSpecifier
        || type == AppleEventType::appleEvent;
}

QString quoted(const QString& text)
{
    QString escaped = text;
    // Backslashes are doubled before quotes are escaped. In the other order, the backslash added
    // in front of a quote would itself be doubled.
    escaped.replace(QLatin1Char('\\'), QStringLiteral("\\\\")).replace(QLatin1Char('"'), QStringLiteral("\\\""));
    return QLatin1Char('"') + escaped + QLatin1Char('"');
}

QString codeText(FourCharCode code)
{
    return QLatin1Char('\'') + code.text() + QLatin1Char('\'');
}

} // namespace

AppleEventDescriptor::AppleEventDescriptor()
    : type_(AppleEventType::null)
{
}

// Stores the parts without checking that they fit together. The callers in this file keep the rule
// that simple types carry bytes and no body, and container types carry a body and no bytes.
AppleEventDescriptor::AppleEventDescriptor(FourCharCode type, QByteArray data, std::shared_ptr<const Composite> composite)
    : type_(type)
    , data_(std::move(data))
    , composite_(std::move(composite))
{
}

AppleEventDescriptor AppleEventDescriptor::null()
{
    return {};
}

// This form carries its value in one byte, whereas trueValue() and falseValue() say everything
// with their type and have no data. The forms are therefore unequal until coerced.
AppleEventDescriptor AppleEventDescriptor::boolean(bool value)
{
    return {AppleEventType::boolean, hostBytes<std::uint8_t>(value ? 1 : 0), nullptr};
}

AppleEventDescriptor AppleEventDescriptor::trueValue()
{
    return {AppleEventType::trueValue, {}, nullptr};
}

AppleEventDescriptor AppleEventDescriptor::falseValue()
{
    return {AppleEventType::falseValue, {}, nullptr};
}

AppleEventDescriptor AppleEventDescriptor::int32(std::int32_t value)
{
    return {AppleEventType::int32, hostBytes(value), nullptr};
}

AppleEventDescriptor AppleEventDescriptor::typeCode(FourCharCode code)
{
    return {AppleEventType::typeCode, hostBytes(code.value), nullptr};
}

AppleEventDescriptor AppleEventDescriptor::enumCode(FourCharCode code)
{
    return {AppleEventType::enumerated, hostBytes(code.value), nullptr};
}

AppleEventDescriptor AppleEventDescriptor::text(const QString& text)
{
    // Stores the UTF-16 units in host order, without a terminator or byte order mark, so two units
    // take 4 bytes. The byte array copies them and does not depend on the argument's lifetime.
    QByteArray bytes(reinterpret_cast<const char*>(text.utf16()), text.size() * qsizetype(sizeof(char16_t)));
    return {AppleEventType::unicodeText, std::move(bytes), nullptr};
}

AppleEventDescriptor AppleEventDescriptor::processIdentifier(std::int32_t pid)
{
    return {AppleEventType::processIdentifier, hostBytes(pid), nullptr};
}

AppleEventDescriptor AppleEventDescriptor::bundleIdentifier(const QString& bundleIdentifier)
{
    // Stored as UTF-8, unlike text(), and under another type, so stringValue() gives nothing for
    // it.
    return {AppleEventType::bundleIdentifier, bundleIdentifier.toUtf8(), nullptr};
}

std::optional<AppleEventDescriptor> AppleEventDescriptor::withData(FourCharCode type, QByteArray data)
{
    // Container types need a body, which raw bytes cannot supply. For other types the length is
    // not checked here; the readers do that when they unpack.
    if (isContainerType(type))
        return std::nullopt;
    return AppleEventDescriptor(type, std::move(data), nullptr);
}

AppleEventDescriptor AppleEventDescriptor::record()
{
    // The body is empty but not null. That is what makes isRecord() true and lets setDescriptor()
    // add entries.
    return {AppleEventType::record, {}, std::make_shared<const Composite>()};
}

AppleEventDescriptor AppleEventDescriptor::appleEvent(FourCharCode eventClass, FourCharCode eventID,
                                                      const AppleEventDescriptor& target, std::int16_t returnID,
                                                      std::int32_t transactionID)
{
    auto composite = std::make_shared<Composite>();
    composite->isEvent = true;
    composite->eventClass = eventClass;
    composite->eventID = eventID;
    // The target is always stored, even when it is a null descriptor, so target() on an event made
    // here has a value. Parameters are added afterwards through setDescriptor().
    composite->target = target;
    composite->returnID = returnID;
    composite->transactionID = transactionID;
    return {AppleEventType::appleEvent, {}, std::move(composite)};
}

bool AppleEventDescriptor::isRecord() const
{
    // Tests the body and not the type code, so an object specifier made by coerced() also counts
    // as a record.
    return composite_ && !composite_->isEvent;
}

bool AppleEventDescriptor::isAppleEvent() const
{
    return composite_ && composite_->isEvent;
}

// False is also the answer for unrelated types and for a Boolean whose data is not exactly one
// byte. A 32-bit integer counts as true when it is not zero, so 5 gives true.
bool AppleEventDescriptor::booleanValue() const
{
    if (type_ == AppleEventType::boolean)
        return fromHostBytes<std::uint8_t>(data_).value_or(0) != 0;
    if (type_ == AppleEventType::trueValue)
        return true;
    if (type_ == AppleEventType::int32)
        return int32Value() != 0;
    return false;
}

std::int32_t AppleEventDescriptor::int32Value() const
{
    // Zero can mean a stored zero, another type or data of the wrong length. A process identifier
    // gives 0 too, although it is packed the same way.
    return type_ == AppleEventType::int32 ? fromHostBytes<std::int32_t>(data_).value_or(0) : 0;
}

FourCharCode AppleEventDescriptor::typeCodeValue() const
{
    // Type codes and enumerated codes have the same layout but are not interchangeable: each
    // reader returns a default code for the other's type.
    if (type_ != AppleEventType::typeCode)
        return {};
    return FourCharCode(fromHostBytes<std::uint32_t>(data_).value_or(0));
}

FourCharCode AppleEventDescriptor::enumCodeValue() const
{
    if (type_ != AppleEventType::enumerated)
        return {};
    return FourCharCode(fromHostBytes<std::uint32_t>(data_).value_or(0));
}

std::optional<QString> AppleEventDescriptor::stringValue() const
{
    // Half a UTF-16 unit cannot be decoded, so 3 bytes of text give nothing, while 0 bytes give an
    // empty string.
    if (type_ != AppleEventType::unicodeText || data_.size() % qsizetype(sizeof(char16_t)) != 0)
        return std::nullopt;
    if (data_.isEmpty())
        return QString();  // an empty vector's data() may be null, which memcpy must not see
    // The units are copied into a char16_t vector because the byte array does not promise their
    // alignment.
    std::vector<char16_t> units(static_cast<std::size_t>(data_.size()) / sizeof(char16_t));
    std::memcpy(units.data(), data_.constData(), static_cast<std::size_t>(data_.size()));
    return QString::fromUtf16(units.data(), qsizetype(units.size()));
}

void AppleEventDescriptor::setDescriptor(FourCharCode keyword, const AppleEventDescriptor& descriptor)
{
    // A simple value has no entries to set, so the call leaves it unchanged and reports nothing.
    if (!composite_)
        return;
    // Works on a copy, so descriptors that share the old body keep their entries: after b = a,
    // setting a keyword on b does not affect a. It also lets a descriptor be put into itself
    // without a cycle, since the entry refers to the old body.
    auto changed = std::make_shared<Composite>(*composite_);
    bool replaced = false;
    for (auto& [key, value] : changed->entries) {
        if (key == keyword) {
            // Replacing in place keeps the keyword's position, which shows in keywords(),
            // description() and equality.
            value = descriptor;
            replaced = true;
        }
    }
    if (!replaced)
        changed->entries.emplace_back(keyword, descriptor);
    composite_ = std::move(changed);
}

// Returns a copy, so changing the result does not change this descriptor; it must be put back with
// setDescriptor(). Simple values give nothing, as a missing keyword does.
std::optional<AppleEventDescriptor> AppleEventDescriptor::descriptorForKeyword(FourCharCode keyword) const
{
    if (!composite_)
        return std::nullopt;
    for (const auto& [key, value] : composite_->entries) {
        if (key == keyword)
            return value;
    }
    return std::nullopt;
}

std::vector<FourCharCode> AppleEventDescriptor::keywords() const
{
    std::vector<FourCharCode> result;
    if (composite_) {
        for (const auto& entry : composite_->entries)
            result.push_back(entry.first);
    }
    return result;
}

FourCharCode AppleEventDescriptor::eventClass() const
{
    return isAppleEvent() ? composite_->eventClass : FourCharCode();
}

FourCharCode AppleEventDescriptor::eventID() const
{
    return isAppleEvent() ? composite_->eventID : FourCharCode();
}

std::optional<AppleEventDescriptor> AppleEventDescriptor::target() const
{
    // Simple values and records have no target. The check also prevents reading a null body.
    return isAppleEvent() ? composite_->target : std::nullopt;
}

std::int16_t AppleEventDescriptor::returnID() const
{
    return isAppleEvent() ? composite_->returnID : 0;
}

std::int32_t AppleEventDescriptor::transactionID() const
{
    return isAppleEvent() ? composite_->transactionID : 0;
}

std::optional<AppleEventDescriptor> AppleEventDescriptor::coerced(FourCharCode type) const
{
    // The same type is returned as it is, without looking at the data. For an event this is the
    // only coercion that succeeds.
    if (type == type_)
        return *this;
    if (isRecord()) {
        // A plain record has already returned above, so this turns an object specifier back into a
        // record. Both share the body, because only the type code differs.
        if (type == AppleEventType::record)
            return AppleEventDescriptor(type, {}, composite_);
        if (type == AppleEventType::objectSpecifier) {
            for (const FourCharCode key : {ObjectSpecifierKey::desiredClass, ObjectSpecifierKey::keyForm,
                                           ObjectSpecifierKey::keyData, ObjectSpecifierKey::container}) {
                // All four entries must be present, but their types are not examined. A record
                // with the class, form and data but no container is refused.
                if (!descriptorForKeyword(key))
                    return std::nullopt;
            }
            return AppleEventDescriptor(type, {}, composite_);
        }
        return std::nullopt;
    }
    // Integers are left out on purpose of this test, so int32(1) does not coerce to a Boolean even
    // though booleanValue() reads it as true.
    const bool isBooleanType = type_ == AppleEventType::boolean || type_ == AppleEventType::trueValue
        || type_ == AppleEventType::falseValue;
    if (!isBooleanType)
        return std::nullopt;
    const bool value = booleanValue();
    if (type == AppleEventType::boolean)
        return boolean(value);
    // The target type itself states a value, so it must agree: boolean(false) coerces to the false
    // type and gives nothing for the true type.
    if (type == AppleEventType::trueValue && value)
        return trueValue();
    if (type == AppleEventType::falseValue && !value)
        return falseValue();
    return std::nullopt;
}

QString AppleEventDescriptor::description() const
{
    const QString typeText = codeText(type_);
    if (composite_) {
        QStringList entries;
        // Nested descriptors describe themselves, so the text follows the whole tree in entry
        // order.
        for (const auto& [key, value] : composite_->entries)
            entries << codeText(key) + QLatin1Char(':') + value.description();
        const QString body = entries.isEmpty() ? QStringLiteral("{}")
                                               : QStringLiteral("{ ") + entries.join(QStringLiteral(", ")) + QStringLiteral(" }");
        if (!composite_->isEvent)
            return typeText + body;
        const QString target = composite_->target ? composite_->target->description() : QStringLiteral("none");
        return typeText + QStringLiteral("(") + codeText(composite_->eventClass) + QLatin1Char('/')
            + codeText(composite_->eventID) + QStringLiteral(" to ") + target + QStringLiteral(")") + body;
    }
    QString value;
    // These types print empty parentheses even if withData() gave them bytes.
    if (type_ == AppleEventType::null || type_ == AppleEventType::trueValue || type_ == AppleEventType::falseValue) {
        value = QString();
    } else if (type_ == AppleEventType::boolean && data_.size() == 1) {
        // The length checks in this chain send malformed data on to the hex form, so a wrong
        // length is visible and not printed as 0.
        value = booleanValue() ? QStringLiteral("true") : QStringLiteral("false");
    } else if ((type_ == AppleEventType::int32 || type_ == AppleEventType::processIdentifier) && data_.size() == 4) {
        // Unpacks the bytes directly because int32Value() would return 0 for a process identifier.
        value = QString::number(fromHostBytes<std::int32_t>(data_).value_or(0));
    } else if ((type_ == AppleEventType::typeCode || type_ == AppleEventType::enumerated) && data_.size() == 4) {
        value = codeText(FourCharCode(fromHostBytes<std::uint32_t>(data_).value_or(0)));
    } else if (const std::optional<QString> text = stringValue()) {
        value = quoted(*text);
    } else if (type_ == AppleEventType::bundleIdentifier) {
        value = quoted(QString::fromUtf8(data_));
    } else {
        // The last resort for unknown types and bad lengths: an int32 descriptor with the bytes 01
        // 02 03 shows $010203$.
        value = QLatin1Char('$') + QString::fromLatin1(data_.toHex().toUpper()) + QLatin1Char('$');
    }
    return typeText + QLatin1Char('(') + value + QLatin1Char(')');
}

bool operator==(const AppleEventDescriptor& a, const AppleEventDescriptor& b)
{
    // Type and bytes must match exactly, without coercion, so boolean(true) differs from
    // trueValue(). The last test ensures that both bodies exist or neither does before they are
    // dereferenced.
    if (a.type_ != b.type_ || a.data_ != b.data_ || bool(a.composite_) != bool(b.composite_))
        return false;
    // Copies usually share a body, and the pointer comparison then spares the walk through all
    // entries.
    return !a.composite_ || a.composite_ == b.composite_ || *a.composite_ == *b.composite_;
}

} // namespace sorvan::platform
