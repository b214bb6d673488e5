#pragma once

#include <QString>

#include <exception>
#include <functional>

namespace sorvan {

class Error;

// The forms in which a log line shows an error that was caught as an exception_ptr.
enum class ExceptionRendering {
    description,  // an Error as `describe` words it; any other exception's what()
    debug,        // an Error's domain and code before that description; any other exception's what()
    reflecting,   // the exception's full type name and what() it says: `ns::Type("text")`
};

// The exception's full dynamic type name, demangled when possible: "std::out_of_range".
QString exceptionTypeName(const std::exception& error);

// One text for a log line about `error`. An Error's description comes from `describe` (the
// localisation's lookup, which this layer cannot reach); without it, from what(). Anything
// that is not a std::exception reads "unknown error", no error at all "no error".
QString describeException(const std::exception_ptr& error, ExceptionRendering rendering,
                          const std::function<QString(const Error&)>& describe = {});

} // namespace sorvan
