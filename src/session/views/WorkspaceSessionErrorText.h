#pragma once

#include <QString>

#include <exception>

// How the live Scene session words the errors it reports.
namespace sorvan::WorkspaceSessionErrorText {

// An error's localised description in the language in effect now; what() of an exception
// that is no Error.
QString description(const std::exception_ptr& error);

// The status line's and the log's text of a failure: a window-control error's description;
// any other Error with its domain, code and description and, as user information, its failure
// reason and underlying errors; what() of an exception that is no Error.
QString report(const std::exception_ptr& error);

} // namespace sorvan::WorkspaceSessionErrorText
