#pragma once

#include "platform/FourCharCode.h"

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

namespace sorvan::platform {

// A descriptor of the event interface: a typed value that events carry and replies return.
// A scalar is a type code with its bytes (a Boolean, a 32-bit integer, a type or enumerated
// code, UTF-16 text, raw data of any type such as a QuickDraw rectangle); a record holds
// descriptors under keywords in the order they were first set, and keeps its record type
// (an object specifier is a record of type "obj "); an event is a record of parameters with
// its class, id, target, return id and transaction id. Numbers and text are stored in the
// host's byte order, as the platform stores them. A plain value: copies are independent.
class AppleEventDescriptor {
public:
    // The null descriptor.
    AppleEventDescriptor();

    static AppleEventDescriptor null();
    // Type "bool", one byte.
    static AppleEventDescriptor boolean(bool value);
    // Types "true" and "fals", without data.
    static AppleEventDescriptor trueValue();
    static AppleEventDescriptor falseValue();
    static AppleEventDescriptor int32(std::int32_t value);
    static AppleEventDescriptor typeCode(FourCharCode code);
    static AppleEventDescriptor enumCode(FourCharCode code);
    static AppleEventDescriptor text(const QString& text);
    // Event targets: a process by its id, an application by its bundle identifier.
    static AppleEventDescriptor processIdentifier(std::int32_t pid);
    static AppleEventDescriptor bundleIdentifier(const QString& bundleIdentifier);
    // A scalar of any type over the bytes as given; nothing for a container type (record,
    // object specifier, event), which bytes cannot stand for.
    static std::optional<AppleEventDescriptor> withData(FourCharCode type, QByteArray data);
    // An empty record of type "reco".
    static AppleEventDescriptor record();
    static AppleEventDescriptor appleEvent(FourCharCode eventClass, FourCharCode eventID,
                                           const AppleEventDescriptor& target, std::int16_t returnID,
                                           std::int32_t transactionID);

    FourCharCode type() const { return type_; }
    // A scalar's bytes; empty for records and events.
    const QByteArray& data() const { return data_; }
    bool isRecord() const;
    bool isAppleEvent() const;

    // The platform's readings of a scalar. booleanValue: a "bool" with a non-zero byte,
    // "true", or a non-zero "long"; false for anything else. int32Value: a "long", else 0.
    // typeCodeValue and enumCodeValue: the code of a "type" or "enum", else 0. stringValue:
    // the text of a "utxt", else nothing.
    bool booleanValue() const;
    std::int32_t int32Value() const;
    FourCharCode typeCodeValue() const;
    FourCharCode enumCodeValue() const;
    std::optional<QString> stringValue() const;

    // Entries of a record, or parameters of an event. Setting a keyword again replaces its
    // descriptor in place; setting one on a scalar does nothing.
    void setDescriptor(FourCharCode keyword, const AppleEventDescriptor& descriptor);
    std::optional<AppleEventDescriptor> descriptorForKeyword(FourCharCode keyword) const;
    std::vector<FourCharCode> keywords() const;

    // The attributes of an event; 0 and nothing for other descriptors.
    FourCharCode eventClass() const;
    FourCharCode eventID() const;
    std::optional<AppleEventDescriptor> target() const;
    std::int16_t returnID() const;
    std::int32_t transactionID() const;

    // The descriptor as another type, or nothing when the platform cannot coerce it: any
    // record to "reco", a record to an object specifier ("obj ") only when it holds the four
    // specifier entries, the Boolean types among themselves ("true" only from true, "fals"
    // only from false), and a descriptor to its own type.
    std::optional<AppleEventDescriptor> coerced(FourCharCode type) const;

    // One line as the platform prints descriptors: 'long'(42), 'utxt'("Documents"),
    // 'qdrt'($00640032$), 'obj '{ 'want':'type'('brow'), ... }.
    QString description() const;

    friend bool operator==(const AppleEventDescriptor& a, const AppleEventDescriptor& b);

private:
    struct Composite;
    AppleEventDescriptor(FourCharCode type, QByteArray data, std::shared_ptr<const Composite> composite);

    FourCharCode type_;
    QByteArray data_;
    // Entries and event attributes; null for a scalar.
    std::shared_ptr<const Composite> composite_;
};

} // namespace sorvan::platform
