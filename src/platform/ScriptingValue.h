#pragma once

#include "platform/Value.h"

#include <QString>

#include <memory>
#include <variant>
#include <vector>

namespace sorvan::platform {

class ScriptingObject;
using ScriptingObjectRef = std::shared_ptr<ScriptingObject>;

// What one scripting read gave: a plain value (a number, a text, a Boolean, ...), another
// scripting object, or a list of such values. A Boolean and the number 1 are different
// values, as the platform's Boolean object and its number are.
class ScriptingValue {
public:
    static ScriptingValue plain(Value value) { return ScriptingValue(std::move(value)); }
    static ScriptingValue object(ScriptingObjectRef object) { return ScriptingValue(std::move(object)); }
    static ScriptingValue list(std::vector<ScriptingValue> items) { return ScriptingValue(std::move(items)); }

    // Each is null when the value is of another kind.
    const Value* plainValue() const { return std::get_if<Value>(&storage_); }
    const ScriptingObjectRef* objectValue() const { return std::get_if<ScriptingObjectRef>(&storage_); }
    const std::vector<ScriptingValue>* listValue() const { return std::get_if<std::vector<ScriptingValue>>(&storage_); }

    // The name of the value's type as the platform's reflection prints it: "NSNumber",
    // "CFBoolean", "NSString", "SBObject", "NSArray", ...
    QString typeName() const;

private:
    using Storage = std::variant<Value, ScriptingObjectRef, std::vector<ScriptingValue>>;
    explicit ScriptingValue(Storage storage) : storage_(std::move(storage)) {}
    Storage storage_;
};

} // namespace sorvan::platform
