#pragma once

#include <QString>
#include <QStringList>

#include <cstdint>
#include <vector>

namespace sorvan {

// The member windows that left the Scene while one status line has told of them: another
// Scene's apply takes its windows one after another, and each look of the member check finds
// some. The line names every window that left since it first showed, not only the last ones.
class WorkspaceSessionMovedOut {
public:
    // Starts a new account unless `shownStatus` is still the line this one made.
    void continueFrom(const QString& shownStatus);
    // A window of `application` left, onto this desktop or another one; `number` is its
    // window-server number (0 when unknown).
    void add(const QString& application, std::uint32_t number, bool otherDesktop);
    // The line for every window counted so far, in the language in effect; empty when none was.
    QString text() const;
    // The line as it was shown, which a later look continues.
    void noteShown(const QString& status) { shown_ = status; }
    // The windows that left onto this desktop, for the panel to go behind.
    const std::vector<std::uint32_t>& windowsHere() const { return here_.numbers; }

private:
    struct Windows {
        QStringList applications;
        qint64 count = 0;
        std::vector<std::uint32_t> numbers;
    };
    static void add(Windows& windows, const QString& application, std::uint32_t number);

    Windows here_;
    Windows elsewhere_;
    QString shown_;
};

} // namespace sorvan
