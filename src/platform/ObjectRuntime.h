#pragma once

#include "platform/Value.h"

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <exception>
#include <memory>
#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace sorvan::platform {

// An object of the dynamic object runtime. Releasing the last reference releases the object.
class RuntimeObject {
public:
    virtual ~RuntimeObject() = default;
};
using RuntimeObjectRef = std::shared_ptr<RuntimeObject>;

// One argument of a message: an object (a Foundation value such as an array of numbers) or
// an unsigned 64-bit scalar.
using MessageArgument = std::variant<Value, std::uint64_t>;

// The runtime's own exception object (name, reason, user information), raised through a
// call into the runtime. Other exceptions are not the runtime's.
class ObjectRuntimeException : public std::exception {
public:
    ObjectRuntimeException(QString name, std::optional<QString> reason, std::optional<Value> userInfo);

    const QString& name() const { return name_; }
    const std::optional<QString>& reason() const { return reason_; }
    const std::optional<Value>& userInfo() const { return userInfo_; }

    const char* what() const noexcept override { return what_.c_str(); }

private:
    QString name_;
    std::optional<QString> reason_;
    std::optional<Value> userInfo_;
    std::string what_;
};

// The platform's dynamic object runtime: classes by name, methods by selector and their
// type encodings, making an instance through an initialiser, and calling a native function
// that takes one object. Calls that run foreign code may raise ObjectRuntimeException.
class ObjectRuntime {
public:
    // Opaque handles, null for none; valid for the life of the runtime.
    using Class = const void*;
    using Selector = const void*;
    using Method = const void*;

    virtual ~ObjectRuntime() = default;

    // The runtime's name, as its exception reports name it.
    virtual QString name() const = 0;

    virtual Class classNamed(const QString& name) = 0;
    // The selector of a name, registered when it is new; never null.
    virtual Selector registerSelector(const QString& name) = 0;
    virtual Method instanceMethod(Class cls, Selector selector) = 0;
    // The method's type encoding (return type, then each argument with its frame offset);
    // nothing when the runtime has none.
    virtual std::optional<QByteArray> typeEncoding(Method method) = 0;

    // Allocates an instance of the class and sends it the initialiser with the arguments.
    // Null when the initialiser returns nil.
    virtual RuntimeObjectRef createInstance(Class cls, Selector initialiser,
                                            const std::vector<MessageArgument>& arguments) = 0;
    // Calls the native function `int64_t function(id object)` at the address.
    virtual std::int64_t callFunction(std::uint64_t address, const RuntimeObjectRef& object) = 0;
};

} // namespace sorvan::platform
