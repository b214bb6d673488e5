/*
 * Keeps the table that ties window tokens to accessibility elements, and answers questions about
 * those windows on the actor. windowID() goes from element to token, reusing or rebinding an entry
 * before it issues a new one; resolveElement() goes from token to element and refuses a process
 * that is gone or relaunched. retire() moves a window out of elements_ and lastExactWindowIDs_
 * into closedWindows_. The tables have no lock of their own, which is why so many methods begin
 * with requireOnActor().
 */
#include "system/windows/WorkspaceWindowAccess.h"

#include "foundation/Log.h"
#include "system/windows/WorkspaceWindowAccessSteps.h"
#include "system/windows/WorkspaceWindowTiming.h"
#include "foundation/Unicode.h"
#include "localisation/L10n.h"
#include "localisation/StringInterpolation.h"
#include "platform/WindowList.h"

#include <algorithm>
#include <limits>
#include <set>
#include <utility>

namespace sorvan {

using platform::AccessibilityElement;
namespace AXErrorCode = platform::AXErrorCode;

namespace {

bool sameLaunchDate(const std::optional<QDateTime>& a, const std::optional<QDateTime>& b)
{
    // Two missing dates count as equal, but a missing and a known one do not.
    return a.has_value() == b.has_value() && (!a || *a == *b);
}

bool sameInstance(const WorkspaceWindowID& key, const QString& bundleIdentifier, std::int32_t pid,
                  const std::optional<QDateTime>& launchDate)
{
    // The pid alone does not name a process, since the system reuses numbers; the launch date
    // tells the instances apart.
    return key.pid == pid && sameLaunchDate(key.processLaunchDate, launchDate)
        && canonicallyEqual(key.application.rawValue, bundleIdentifier);
}

} // namespace

std::shared_ptr<WorkspaceWindowAccess> WorkspaceWindowAccess::create(const Executor& base,
                                                                     WorkspaceWindowAccessEnvironment environment)
{
    return std::shared_ptr<WorkspaceWindowAccess>(new WorkspaceWindowAccess(base, std::move(environment)));
}

WorkspaceWindowAccess::WorkspaceWindowAccess(const Executor& base, WorkspaceWindowAccessEnvironment environment)
    : Actor(base)
    , environment_(std::move(environment))
{
}

void WorkspaceWindowAccess::requireOnActor(const char* operation) const
{
    if (!isOnActor()) {
        throw std::logic_error(std::string("WorkspaceWindowAccess::") + operation + " runs only on the actor");
    }
}

std::optional<QDateTime> WorkspaceWindowAccess::launchDate(std::int32_t pid) const
{
    const std::optional<platform::RunningApplication> app = environment_.workspace->runningApplication(pid);
    // Empty for a process that is not running and also for one without a known launch date.
    // isProcessGone() has to tell these apart and so asks the workspace itself.
    return app ? app->launchDate : std::nullopt;
}

WorkspaceWindowAccess::RetainedElement* WorkspaceWindowAccess::retained(const WorkspaceWindowID& id)
{
    const auto it = elements_.find(id.windowID);
    // The whole id is compared, not just the token number it was found by. The pointer leads into
    // elements_ and is good only while the entry stays there.
    return it != elements_.end() && it->second.id == id ? &it->second : nullptr;
}

std::optional<std::int32_t> WorkspaceWindowAccess::nextToken() const
{
    requireOnActor("nextToken");
    return nextToken_;
}

void WorkspaceWindowAccess::setNextToken(std::int32_t token)
{
    requireOnActor("setNextToken");
    // Only forward: a token is issued once for the actor's lifetime.
    if (!nextToken_ || token < *nextToken_) {
        // With 10 as the next token, 10 and 15 are accepted and 9 is refused. Once the counter is
        // used up, each value is refused.
        throw std::invalid_argument("WorkspaceWindowAccess::setNextToken: a token would be issued twice");
    }
    nextToken_ = token;
}

std::optional<std::uint32_t> WorkspaceWindowAccess::lastExactWindowID(const WorkspaceWindowID& id) const
{
    requireOnActor("lastExactWindowID");
    const auto it = lastExactWindowIDs_.find(id);
    // Empty when no number is stored for the id, which is also the case after retire().
    return it == lastExactWindowIDs_.end() ? std::nullopt : std::optional<std::uint32_t>(it->second);
}

std::int32_t WorkspaceWindowAccess::issueToken(const WorkspaceApplication& application, std::int32_t pid)
{
    // The counter is signed 32-bit: after its largest value it is used up, never wrapped or
    // overflowed into a token that was issued before.
    if (!nextToken_) {
        // The code below reads nextToken_ without a test, so it relies on failControl() not
        // returning.
        logError(lcWorkspaceControl(), "window tokens used up pid=%1", pid);
        failControl(WorkspaceControlError(L10n::text(L10n::Message(QStringLiteral("分配窗口令牌"))), application, std::nullopt,
                                          L10n::text(L10n::Message(QStringLiteral("Sorvan 无法再跟踪更多窗口；请重新启动 Sorvan")))));
    }
    const std::int32_t token = *nextToken_;
    // Issuing 2147483646 leaves 2147483647 as the next token; issuing that one leaves the counter
    // empty. The comparison comes before the addition, which would otherwise overflow.
    nextToken_ = token < std::numeric_limits<std::int32_t>::max() ? std::optional<std::int32_t>(token + 1) : std::nullopt;
    return token;
}

WorkspaceWindowID WorkspaceWindowAccess::windowID(const AccessibilityElement& element,
                                                  const WorkspaceApplication& application, std::int32_t pid)
{
    requireOnActor("windowID");
    // Read once, so that the comparisons and a new key all use the same date.
    const std::optional<QDateTime> currentLaunchDate = launchDate(pid);

    // An equal element in the same process instance keeps its token, so asking twice for one
    // window yields one id.
    for (const auto& [token, entry] : elements_) {
        if (sameInstance(entry.id, application.rawValue, pid, currentLaunchDate)
            && platform::elementsEqual(entry.element, element)) {
            return entry.id;
        }
    }

    // Reached only when no retained element is equal. Both reads below share this batch.
    const WorkspaceSpaceReadBatch batch = newReadBatch(environment_);
    const std::optional<std::uint32_t> number =
        environment_.spaceAccess.verifyAccessibilityWindow(element, pid, batch).value;
    bool present = false;
    if (number) {
        // A number is not enough for a rebind: the window must also be reported present and owned
        // by this pid. If the read gives no value, present stays false and a new token is issued.
        const auto exact = environment_.spaceAccess.verifyExactWindow(*number, pid, batch).value;
        const auto* found = exact ? std::get_if<WorkspaceSpaceWindowPresence::Present>(&exact->value) : nullptr;
        present = found && found->ownerPID == pid;
    }
    if (present) {
        // The same window met again with a new element: the application replaced the element
        // behind a token, whose old element now answers invalidUIElement.
        for (auto& [token, entry] : elements_) {
            // An entry without a stored number cannot be recognised as this window and is passed
            // over.
            const auto known = lastExactWindowIDs_.find(entry.id);
            if (!sameInstance(entry.id, application.rawValue, pid, currentLaunchDate) || known == lastExactWindowIDs_.end()
                || known->second != *number) {
                continue;
            }
            std::optional<platform::AccessibilityValue> role;
            // Only invalidUIElement shows that the old element is dead. After success or another
            // error the entry keeps its element, and the new element may then get a token of its
            // own.
            if (entry.element->copyAttributeValue(platform::AXAttribute::role, role) != AXErrorCode::invalidUIElement) {
                continue;
            }
            // The timeout belongs to the element, so the replacement needs it set again.
            element->setMessagingTimeout(WorkspaceWindowTiming::elementMessagingTimeout);
            // Only the element changes. The token and its stored number stay, so ids that callers
            // already hold keep working.
            entry.element = element;
            logNotice(lcWorkspaceControl(), "rebound invalid AX reference pid=%1 token=%2 cgWindow=%3 originalAXError=%4",
                      pid, entry.id.windowID, *number, AXErrorCode::invalidUIElement);
            return entry.id;
        }
    }

    // issueToken() can throw; at this point neither table has been changed.
    const WorkspaceWindowID key{application, pid, issueToken(application, pid), currentLaunchDate};
    element->setMessagingTimeout(WorkspaceWindowTiming::elementMessagingTimeout);
    elements_[key.windowID] = RetainedElement{key, element};
    // Stored even when the presence check failed, because a later rebind and unlistedWindows()
    // look the window up by this number.
    if (number) {
        lastExactWindowIDs_[key] = *number;
    }
    return key;
}

WorkspaceWindowID WorkspaceWindowAccess::retainedElement(const AccessibilityWindowIdentity& identity) const
{
    requireOnActor("retainedElement");
    const LiveProcessIdentity& process = identity.process;
    // The token number is compared together with the process instance, since another accessor may
    // have issued the same number for a different window.
    for (const auto& [token, entry] : elements_) {
        if (entry.id.windowID == identity.token.rawValue
            && sameInstance(entry.id, process.applicationBundleIdentifier, process.processIdentifier, process.launchDate)) {
            return entry.id;
        }
    }
    // The catalog holds an identity of another accessor or of a token already dropped. The
    // person is told in words to refresh; the numbers that tell the cases apart go to the log.
    logNotice(lcWorkspaceControl(), "catalog identity not retained app=%1 pid=%2 token=%3",
              process.applicationBundleIdentifier, process.processIdentifier, identity.token.rawValue);
    const WorkspaceApplication application{process.applicationBundleIdentifier, process.applicationBundleIdentifier};
    throw WorkspaceControlError(L10n::text(L10n::Message(QStringLiteral("定位窗口"))), application, std::nullopt,
                                L10n::text(L10n::Message(QStringLiteral("这个窗口已不在当前窗口列表中；请刷新窗口后重试"))));
}

void WorkspaceWindowAccess::requireAccessibilityTrust(const WorkspaceApplication& application)
{
    requireOnActor("requireAccessibilityTrust");
    if (environment_.accessibility->isProcessTrusted()) {
        return;
    }
    // Callers tell this one apart by its flag and offer the permission request; not logged.
    throw WorkspaceControlError(L10n::text(L10n::Message(QStringLiteral("访问窗口"))), application, std::nullopt,
                                L10n::text(L10n::Message(QStringLiteral("请在系统设置 → 隐私与安全性 → 辅助功能中允许 Sorvan"))),
                                std::nullopt, true);
}

AccessibilityElement WorkspaceWindowAccess::resolveElement(const WorkspaceWindowID& id)
{
    requireOnActor("resolveElement");
    // Comes first, so that a missing permission is reported as such and not as a closed window.
    requireAccessibilityTrust(id.application);
    std::vector<std::int32_t> pids;
    for (const platform::RunningApplication& app : environment_.workspace->runningApplications(id.application.rawValue)) {
        pids.push_back(app.processIdentifier);
    }
    // The person reads what happened and what to do; the process numbers and launch times that
    // tell the cases apart go to the log line before the error's own.
    const RetainedElement* entry = retained(id);
    // A retained entry does not show that its process still runs, so the pid must also be among
    // the application's running ones. Past this block entry is taken to be non-null, which relies
    // on failControl() not returning.
    if (!entry || std::find(pids.begin(), pids.end(), id.pid) == pids.end()) {
        logError(lcWorkspaceControl(), "window gone pid=%1 token=%2 runningPIDs=%3", id.pid, id.windowID,
                 L10n::listText(pids));
        failControl(windowError(L10n::Message(QStringLiteral("定位窗口")), id,
                                L10n::Message(QStringLiteral("窗口已关闭或应用已退出；请重新打开窗口后再试"))));
    }
    // Catches a pid that now belongs to a later launch and so passed the test above. If either
    // date is unknown, the process is taken to be the same one.
    if (id.processLaunchDate) {
        const std::optional<QDateTime> current = launchDate(id.pid);
        if (current && *current != *id.processLaunchDate) {
            logError(lcWorkspaceControl(), "process relaunched pid=%1 token=%2 launched=%3 now=%4", id.pid, id.windowID,
                     L10n::argumentText(*id.processLaunchDate), L10n::argumentText(*current));
            failControl(windowError(L10n::Message(QStringLiteral("定位进程实例")), id,
                                    L10n::Message(QStringLiteral("应用已重新启动；请重新选择它的窗口后再试"))));
        }
    }
    return entry->element;
}

std::optional<WorkspaceWindowID> WorkspaceWindowAccess::retainedToken(std::int32_t pid,
                                                                   const AccessibilityElement& element) const
{
    requireOnActor("retainedToken");
    // An empty element matches no window and is never passed to elementsEqual().
    if (!element) {
        return std::nullopt;
    }
    // Looser than windowID(): the launch date is not compared, and no token is issued when nothing
    // matches.
    for (const auto& [token, entry] : elements_) {
        if (entry.id.pid == pid && platform::elementsEqual(entry.element, element)) {
            return entry.id;
        }
    }
    return std::nullopt;
}

std::vector<WorkspaceWindowID> WorkspaceWindowAccess::retainedTokens(const WorkspaceWindowID& processKey,
                                                                     const std::unordered_set<std::int32_t>& seen) const
{
    // The application is not compared: the process instance names the tokens.
    std::vector<WorkspaceWindowID> tokens;
    // seen holds token numbers, the keys of elements_. What remains are the retained windows of
    // this process instance that the caller has not listed there.
    for (const auto& [token, entry] : elements_) {
        if (entry.id.pid == processKey.pid && sameLaunchDate(entry.id.processLaunchDate, processKey.processLaunchDate)
            && seen.count(token) == 0) {
            tokens.push_back(entry.id);
        }
    }
    return tokens;
}

// Calling it twice has no further effect. id must not be a reference to the id inside the entry
// itself, because it is used again after that entry is erased.
void WorkspaceWindowAccess::retire(const WorkspaceWindowID& id)
{
    // A concurrent close of the same window may have retired it already.
    if (retained(id)) {
        elements_.erase(id.windowID);
    }
    // The Scene coordinator tells the windows Sorvan closed itself by this set; the stored
    // window number belongs to a window that no longer exists.
    lastExactWindowIDs_.erase(id);
    closedWindows_.insert(id);
}

std::unordered_set<WorkspaceWindowID, Hash> WorkspaceWindowAccess::closedWindows() const
{
    requireOnActor("closedWindows");
    return closedWindows_;
}

bool WorkspaceWindowAccess::isProcessGone(const WorkspaceWindowID& id) const
{
    requireOnActor("isProcessGone");
    const std::optional<platform::RunningApplication> app = environment_.workspace->runningApplication(id.pid);
    if (!app || app->isTerminated) {
        return true;
    }
    // With both dates known, a different one means that the pid has passed to another process.
    // With either missing, the running process counts as the same one.
    if (id.processLaunchDate && app->launchDate) {
        return *id.processLaunchDate != *app->launchDate;
    }
    return false;
}

std::vector<WorkspaceWindowID> WorkspaceWindowAccess::unlistedWindows(const std::vector<WorkspaceWindowID>& ids) const
{
    requireOnActor("unlistedWindows");
    // An id without a stored number, or with the number 0, adds nothing to the query.
    std::vector<std::uint32_t> numbers;
    for (const WorkspaceWindowID& id : ids) {
        if (const auto known = lastExactWindowIDs_.find(id); known != lastExactWindowIDs_.end() && known->second != 0)
            numbers.push_back(known->second);
    }
    // Each listed window as (number, owner); a description that does not say both lists none.
    std::set<std::pair<std::uint32_t, std::int32_t>> listed;
    // One query serves all ids. With no numbers it is skipped, and then, as with an empty answer,
    // listed stays empty and each id is returned as unlisted.
    const std::optional<platform::Value> answer =
        numbers.empty() ? std::nullopt : environment_.spaceAccess.system.windowList->createDescriptionFromArray(numbers);
    if (const platform::Value::Array* descriptions = answer ? answer->array() : nullptr) {
        for (const platform::Value& description : *descriptions) {
            const platform::Value* number = description.find(platform::WindowDescriptionKey::number);
            const platform::Value* owner = description.find(platform::WindowDescriptionKey::ownerPID);
            if (number && number->number() && owner && owner->number())
                listed.emplace(number->number()->uint32Value(), owner->number()->int32Value());
        }
    }
    std::vector<WorkspaceWindowID> unlisted;
    // The owner must match too: a number stored for pid 40 but now listed under pid 52 counts as
    // unlisted. The result keeps the order of ids.
    for (const WorkspaceWindowID& id : ids) {
        const auto known = lastExactWindowIDs_.find(id);
        if (known == lastExactWindowIDs_.end() || !listed.contains({known->second, id.pid}))
            unlisted.push_back(id);
    }
    return unlisted;
}

} // namespace sorvan
