/*
 * Imitates an Objective-C runtime with tables of classes, selectors and functions that are filled
 * by the define methods. The handles given out are plain pointers to entries the tables own, so
 * removing a class or method only marks it and old handles stay valid. One mutex guards the
 * tables; initialisers and functions are copied out under it and run after it is released, so they
 * may call back into the runtime.
 */
#include "platform/sim/SimObjectRuntime.h"

#include <stdexcept>

namespace sorvan::sim {

namespace {

const QString invalidArgument = QStringLiteral("NSInvalidArgumentException");

} // namespace

// Creates the class if the name is new. The caller must hold mutex_.
SimObjectRuntime::ClassEntry& SimObjectRuntime::classEntry(const QString& name)
{
    std::unique_ptr<ClassEntry>& entry = classes_[name];
    if (!entry) {
        entry = std::make_unique<ClassEntry>();
        entry->name = name;
    }
    return *entry;
}

// Needs mutex_ held by the caller. Removed entries are returned as well, since the flags are not
// looked at.
SimObjectRuntime::MethodEntry* SimObjectRuntime::methodEntry(const QString& className, const QString& selector)
{
    const auto cls = classes_.find(className);
    if (cls == classes_.end()) {
        return nullptr;
    }
    const auto method = cls->second->methods.find(selector);
    return method == cls->second->methods.end() ? nullptr : method->second.get();
}

platform::ObjectRuntime::Class SimObjectRuntime::classNamed(const QString& name)
{
    std::lock_guard lock(mutex_);
    const auto it = classes_.find(name);
    return it == classes_.end() || it->second->removed ? nullptr : it->second.get();
}

// One name keeps one pointer, so handles for the same selector compare equal.
platform::ObjectRuntime::Selector SimObjectRuntime::registerSelector(const QString& name)
{
    std::lock_guard lock(mutex_);
    std::unique_ptr<QString>& selector = selectors_[name];
    if (!selector) {
        selector = std::make_unique<QString>(name);
    }
    return selector.get();
}

platform::ObjectRuntime::Method SimObjectRuntime::instanceMethod(Class cls, Selector selector)
{
    if (!cls || !selector) {
        return nullptr;
    }
    std::lock_guard lock(mutex_);
    // The casts are unchecked: both handles must come from this runtime. The selector is looked up
    // by its text, and in this class alone.
    const auto* entry = static_cast<const ClassEntry*>(cls);
    const auto method = entry->methods.find(*static_cast<const QString*>(selector));
    // The class's mark counts too, so a class handle fetched before removeClass() finds no methods
    // afterwards.
    if (entry->removed || method == entry->methods.end() || method->second->removed) {
        return nullptr;
    }
    return method->second.get();
}

std::optional<QByteArray> SimObjectRuntime::typeEncoding(Method method)
{
    if (!method) {
        return std::nullopt;
    }
    std::lock_guard lock(mutex_);
    // Does not look at the removed mark: a method handle obtained earlier still gives its
    // encoding.
    return static_cast<const MethodEntry*>(method)->typeEncoding;
}

platform::RuntimeObjectRef SimObjectRuntime::createInstance(Class cls, Selector initialiser,
                                                            const std::vector<platform::MessageArgument>& arguments)
{
    Initialiser make;
    {
        // instanceMethod() locks mutex_ for itself, so it is called before the lock here is taken.
        // A null class or selector comes back as no method and raises the same exception as an
        // unknown one.
        const Method method = instanceMethod(cls, initialiser);
        std::lock_guard lock(mutex_);
        if (!method) {
            // What sending a message the class does not answer raises.
            throw platform::ObjectRuntimeException(
                invalidArgument, QStringLiteral("unrecognized selector sent to instance"), std::nullopt);
        }
        make = static_cast<const MethodEntry*>(method)->initialiser;
    }
    // A method defined with an empty initialiser gives a null object, as a failed init would.
    return make ? make(arguments) : nullptr;
}

std::int64_t SimObjectRuntime::callFunction(std::uint64_t address, const platform::RuntimeObjectRef& object)
{
    Function function;
    {
        std::lock_guard lock(mutex_);
        const auto it = functions_.find(address);
        if (it == functions_.end()) {
            // A real process would crash here; the simulation refuses loudly instead.
            throw std::logic_error("simulated runtime: no function at address " + std::to_string(address));
        }
        // Copied so that defineFunction() may replace the entry while the call runs; that call
        // finishes with the old function.
        function = it->second;
    }
    return function(object);
}

void SimObjectRuntime::defineInitialiser(const QString& className, const QString& selector,
                                         std::optional<QByteArray> typeEncoding, Initialiser initialiser)
{
    std::lock_guard lock(mutex_);
    ClassEntry& cls = classEntry(className);
    // Defining a method brings a removed class back, along with its earlier methods except those
    // removed one by one.
    cls.removed = false;
    // An existing entry is reused, so method handles already given out see the new encoding and
    // initialiser.
    std::unique_ptr<MethodEntry>& method = cls.methods[selector];
    if (!method) {
        method = std::make_unique<MethodEntry>();
        method->selector = selector;
    }
    method->removed = false;
    method->typeEncoding = std::move(typeEncoding);
    method->initialiser = std::move(initialiser);
}

void SimObjectRuntime::removeClass(const QString& className)
{
    std::lock_guard lock(mutex_);
    // An unknown name gets an entry that is marked at once, which classNamed() reports like a
    // class that never existed.
    classEntry(className).removed = true;
}

void SimObjectRuntime::removeMethod(const QString& className, const QString& selector)
{
    std::lock_guard lock(mutex_);
    // An unknown class or method is ignored, and nothing is created for it.
    if (MethodEntry* method = methodEntry(className, selector)) {
        method->removed = true;
    }
}

void SimObjectRuntime::setTypeEncoding(const QString& className, const QString& selector,
                                       std::optional<QByteArray> typeEncoding)
{
    std::lock_guard lock(mutex_);
    // Changes the encoding alone; a removed method stays removed. With nullopt, typeEncoding()
    // answers nothing while the method can still be found and called.
    if (MethodEntry* method = methodEntry(className, selector)) {
        method->typeEncoding = std::move(typeEncoding);
    }
}

void SimObjectRuntime::defineFunction(std::uint64_t address, Function function)
{
    std::lock_guard lock(mutex_);
    // A second definition at the same address replaces the first.
    functions_[address] = std::move(function);
}

} // namespace sorvan::sim
