#pragma once

#include "catalog/LiveWindowObservation.h"
#include "catalog/LiveWindowSourceFailure.h"
#include "catalog/WindowEnumerationCoverage.h"
#include "catalog/WindowEnumerationSnapshot.h"
#include "model/LiveProcessIdentity.h"
#include "system/windows/records/WorkspaceWindowDisappearance.h"

#include <QDateTime>
#include <QString>

#include <cstdint>
#include <optional>
#include <vector>

namespace sorvan::test {

// Dates and processes of the catalog tests. Nothing here looks a text up, so the values can
// be built before the test program puts its language in effect.
QDateTime at(int seconds);
// An editor, the same editor relaunched under the same number, another application, the file
// manager, and a process whose launch date the system did not report.
LiveProcessIdentity editor();
LiveProcessIdentity relaunchedEditor();
LiveProcessIdentity mail();
LiveProcessIdentity finderProcess();
LiveProcessIdentity undatedTerminal();

// Windows as the sources report them: fully read (eligible, current, with capabilities),
// dated at(0). Building one looks texts up: call these inside a test.
// An accessibility window with its token and window-server number.
LiveWindowObservation applicationWindow(const LiveProcessIdentity& process, std::int32_t token, std::uint32_t number,
                                        const QString& title = QStringLiteral("文稿"));
// The same window seen only in the window server's list: no accessibility identity.
LiveWindowObservation serverOnlyWindow(const LiveProcessIdentity& process, std::uint32_t number,
                                       const QString& title = QStringLiteral("文稿"));
// A file-manager window, by the file manager's id of it and its window-server number.
LiveWindowObservation finderWindow(const LiveProcessIdentity& finder, std::int64_t sourceWindowID,
                                   std::uint32_t number);

// A read of the given completeness over `processes`; `invalid` are the identities it confirms
// invalid.
WindowEnumerationSnapshot enumeration(std::vector<LiveWindowObservation> observations,
                                      WindowEnumerationCompleteness completeness = WindowEnumerationCompleteness::verified,
                                      LiveProcessIdentitySet processes = {}, LiveWindowSourceIdentitySet invalid = {});

// The accessibility identity of applicationWindow(process, token, …).
AccessibilityWindowIdentity accessibilityOf(const LiveProcessIdentity& process, std::int32_t token);

// The window-access layer's record of a window confirmed gone, with the accessibility error
// it failed with.
WorkspaceWindowDisappearance disappearance(const LiveProcessIdentity& process, std::int32_t token,
                                           std::uint32_t number, std::optional<std::int32_t> axError);

// A failure of an application read, as the application source reports it.
LiveWindowSourceFailure applicationReadFailure(const LiveProcessIdentity& process);

} // namespace sorvan::test
