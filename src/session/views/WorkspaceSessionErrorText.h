#pragma once

#include <QString>

#include <exception>

// How the live Scene session words the errors it reports.
namespace sorvan::WorkspaceSessionErrorText {

// An error's localised description in the language in effect now; what() of an exception
// that is no Error.
QString description(const std::exception_ptr& error);

// The status line's text of a failure: a window-control error's description;
// any other Error with its domain, code and description and, as user information, its failure
// reason and underlying errors; what() of an exception that is no Error.
QString report(const std::exception_ptr& error);

// The log's text of the same failure: as report(), but a window-control error keeps the token
// of its window, which the status line leaves out.
QString logged(const std::exception_ptr& error);

// A failure as the platform's error object would carry it into a log line: its domain, its
// code and the text of its user information (description, failure reason, underlying
// errors). An exception that is no Error reads as its type name with code 1.
struct SystemError {
    QString domain;
    long long code = 0;
    QString userInfo;
};
SystemError systemError(const std::exception_ptr& error);

} // namespace sorvan::WorkspaceSessionErrorText
