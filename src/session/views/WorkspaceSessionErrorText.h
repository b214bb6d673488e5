#pragma once

#include <QString>

#include <exception>

// How the live Scene session words the errors it reports.
namespace sorvan::WorkspaceSessionErrorText {

// An error's localised description in the language in effect now; what() of an exception
// that is no Error.
QString description(const std::exception_ptr& error);

// The status line's text of a failure, in words only: a window-control error's description;
// any other Error's description, failure reason and the descriptions of the errors it names,
// joined as the language in effect joins clauses; what() of an exception that is no Error.
QString report(const std::exception_ptr& error);

// The log's text of the same failure: a window-control error with the token of its window,
// which the status line leaves out; any other Error as "domain code: description; " and its
// user information (failure reason, underlying errors with their domains and codes).
QString logged(const std::exception_ptr& error);

// The status line's words for a window that did not come to the front: which window, and
// what to do; the raise's trace (its log code, the window's number) goes to the log instead.
QString notBroughtToFront(const QString& applicationTitle);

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
