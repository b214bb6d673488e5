#pragma once

#include "platform/ObjectRuntime.h"

#include <functional>
#include <map>
#include <memory>
#include <mutex>

namespace sorvan::sim {

// The simulated dynamic object runtime: classes and their methods as a test or a simulated
// framework defines them, and native functions by address. Definitions never go away, so
// handles stay valid; a removed class or method is simply no longer found. Thread-safe;
// initialisers and functions run outside the runtime's lock.
class SimObjectRuntime final : public platform::ObjectRuntime {
public:
    using Initialiser = std::function<platform::RuntimeObjectRef(const std::vector<platform::MessageArgument>&)>;
    using Function = std::function<std::int64_t(const platform::RuntimeObjectRef&)>;

    QString name() const override { return QStringLiteral("Objective-C"); }
    Class classNamed(const QString& name) override;
    Selector registerSelector(const QString& name) override;
    Method instanceMethod(Class cls, Selector selector) override;
    std::optional<QByteArray> typeEncoding(Method method) override;
    platform::RuntimeObjectRef createInstance(Class cls, Selector initialiser,
                                              const std::vector<platform::MessageArgument>& arguments) override;
    std::int64_t callFunction(std::uint64_t address, const platform::RuntimeObjectRef& object) override;

    // An instance method of a class (defining the class when new); the initialiser makes
    // the instance, and returning null stands for nil.
    void defineInitialiser(const QString& className, const QString& selector, std::optional<QByteArray> typeEncoding,
                           Initialiser initialiser);
    void removeClass(const QString& className);
    void removeMethod(const QString& className, const QString& selector);
    // Changes a defined method's type encoding (nothing: the runtime has none).
    void setTypeEncoding(const QString& className, const QString& selector, std::optional<QByteArray> typeEncoding);
    void defineFunction(std::uint64_t address, Function function);

private:
    struct MethodEntry {
        QString selector;
        bool removed = false;
        std::optional<QByteArray> typeEncoding;
        Initialiser initialiser;
    };
    struct ClassEntry {
        QString name;
        bool removed = false;
        std::map<QString, std::unique_ptr<MethodEntry>> methods;
    };

    ClassEntry& classEntry(const QString& name);
    MethodEntry* methodEntry(const QString& className, const QString& selector);

    mutable std::mutex mutex_;
    std::map<QString, std::unique_ptr<ClassEntry>> classes_;
    std::map<QString, std::unique_ptr<QString>> selectors_;
    std::map<std::uint64_t, Function> functions_;
};

} // namespace sorvan::sim
