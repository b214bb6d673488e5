/*
 * Turns an exception into text for a log line. describeException rethrows the pointer, since a
 * handler is the only portable way to reach the object behind it, and the handler that matches
 * decides the wording. Error goes through errorText except in the reflecting form, which pairs
 * exceptionTypeName with what().
 */
#include "foundation/ExceptionDescription.h"

#include "foundation/Error.h"

#include <cxxabi.h>

#include <cstdlib>
#include <memory>
#include <typeinfo>

namespace sorvan {

QString exceptionTypeName(const std::exception& error)
{
    int status = 0;
    // __cxa_demangle allocates with malloc, so the result is released with free, not delete. On
    // failure the mangled name is returned instead.
    const std::unique_ptr<char, decltype(&std::free)> name(
        abi::__cxa_demangle(typeid(error).name(), nullptr, nullptr, &status), &std::free);
    return status == 0 && name ? QString::fromUtf8(name.get()) : QString::fromUtf8(typeid(error).name());
}

namespace {

QString errorText(const Error& error, const std::function<QString(const Error&)>& describe)
{
    // Calling an empty std::function would throw std::bad_function_call, so what() stands in.
    return describe ? describe(error) : QString::fromUtf8(error.what());
}

} // namespace

QString describeException(const std::exception_ptr& error, ExceptionRendering rendering,
                          const std::function<QString(const Error&)>& describe)
{
    // Rethrowing a null pointer is undefined behaviour.
    if (!error) {
        return QStringLiteral("no error");
    }
    try {
        std::rethrow_exception(error);
    } catch (const Error& caught) {
        // Error derives from std::exception, so its handler has to come first or it would never be
        // chosen.
        switch (rendering) {
        case ExceptionRendering::description:
            return errorText(caught, describe);
        case ExceptionRendering::debug:
            return QStringLiteral("%1(%2): %3").arg(caught.domain()).arg(caught.code()).arg(errorText(caught, describe));
        case ExceptionRendering::reflecting:
            return exceptionTypeName(caught) + QStringLiteral("(\"") + QString::fromUtf8(caught.what()) + QStringLiteral("\")");
        }
    } catch (const std::exception& caught) {
        if (rendering == ExceptionRendering::reflecting) {
            return exceptionTypeName(caught) + QStringLiteral("(\"") + QString::fromUtf8(caught.what()) + QStringLiteral("\")");
        }
        return QString::fromUtf8(caught.what());
    } catch (...) {
    }
    // Reached for anything thrown that is not a std::exception, such as an int.
    return QStringLiteral("unknown error");
}

} // namespace sorvan
