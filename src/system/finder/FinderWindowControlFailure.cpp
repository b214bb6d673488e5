/*
 * Builds the detailed, log-oriented sentence of a window control failure, together with its error
 * domain and code. The window's id and the action's title are gathered once, then the variant's
 * visitor picks the overload of message that fits the cause and fills in that cause's own details.
 * The overloads have to cover each alternative of the variant, so a cause added there without one
 * here does not compile. The generic error description reuses this sentence.
 */
#include "system/finder/FinderWindowControlFailure.h"

#include "localisation/L10n.h"
#include "localisation/StringInterpolation.h"

#include <QStringList>

namespace sorvan {

namespace {

using Cause = FinderWindowControlFailureCause;

// The parts a message takes in: the window, and the action's title already looked up.
struct Parts {
    std::int64_t id = 0;
    QString title;
};

// Looked up at each call, so the word follows the language in effect at that moment, like the
// sentence around it.
QString noneText()
{
    return L10n::text(L10n::message("无"));
}

L10n::Message message(const Parts& p, const Cause::IdentityUnavailable& c)
{
    return L10n::message("Finder 窗口 ID ", p.id, " 的控制身份不可用：", c.detail);
}

L10n::Message message(const Parts&, const Cause::FinderProcessChanged& c)
{
    // The ids are joined in the order given: 501 and 733 read "[501, 733]", and an empty list,
    // when no process was found, leaves "[]".
    QStringList pids;
    for (const std::int32_t pid : c.actualPIDs)
        pids << QString::number(pid);
    return L10n::message("Finder 进程身份已变化：期望 PID ", c.expectedPID, "，实际为 [", pids.join(QStringLiteral(", ")), "]");
}

L10n::Message message(const Parts& p, const Cause::SourceWindowAmbiguous& c)
{
    return L10n::message("Finder 窗口 ID ", p.id, " 出现 ", c.occurrences, " 次，无法安全", p.title);
}

L10n::Message message(const Parts& p, const Cause::AppleEvent& c)
{
    return L10n::message(p.title, " Finder 窗口 ID ", p.id, " 失败：", c.error.diagnosticText());
}

L10n::Message message(const Parts& p, const Cause::FinderApplicationActivationRejected& c)
{
    return L10n::message("Finder 窗口 ID ", p.id, " 已收到打开请求，但系统拒绝将 Finder 进程 PID ", c.finderPID,
                         " 激活到前台");
}

// Nests the enumeration failure's own localised message, so the cause of the failed read stays
// visible in the sentence.
L10n::Message message(const Parts& p, const Cause::Enumeration& c)
{
    return L10n::message(p.title, "前后校验 Finder 窗口 ID ", p.id, " 失败：", c.failure.localizedMessage());
}

// Takes two action words: the title names the whole operation, while the cause's action says what
// was being done to the one property when the event failed.
L10n::Message message(const Parts& p, const Cause::PropertyAppleEvent& c)
{
    return L10n::message(p.title, "窗口 ID ", p.id, "，", c.action, " ", c.property, " 失败：", c.error.diagnosticText());
}

L10n::Message message(const Parts& p, const Cause::InvalidPropertyValue& c)
{
    return L10n::message("窗口 ID ", p.id, " 的 ", c.property, " 不是布尔值：", c.actual);
}

L10n::Message message(const Parts& p, const Cause::PropertyResponseMissing& c)
{
    return L10n::message("窗口 ID ", p.id, " 的 ", c.property, " 响应缺少结果：", c.reply);
}

L10n::Message message(const Parts& p, const Cause::InvalidWindowBounds& c)
{
    return L10n::message("窗口 ID ", p.id, " 的位置尺寸数据无效：", c.actual);
}

// Both rectangles are written as position and size, not as edges, so a window that moved can be
// told from one that only has the wrong size.
L10n::Message message(const Parts& p, const Cause::BoundsVerificationFailed& c)
{
    return L10n::message("窗口 ID ", p.id, " 未达到目标位置和尺寸：期望 [", c.expected.description(), "]，实际 [",
                         c.actual.description(), "]");
}

L10n::Message message(const Parts& p, const Cause::StateVerificationFailed& c)
{
    return L10n::message("窗口 ID ", p.id, " 的 ", c.property, " 未达到目标状态：期望 ", c.expected, "，实际 ", c.actual);
}

L10n::Message message(const Parts&, const Cause::ActivationVerificationFailed& c)
{
    // Each half is replaced on its own: a missing frontmost window still leaves the application's
    // process id readable, and the reverse.
    const QString window = c.frontmostWindowID ? QString::number(*c.frontmostWindowID) : noneText();
    const QString application = c.frontmostApplicationPID ? QString::number(*c.frontmostApplicationPID) : noneText();
    return L10n::message("Finder 已响应打开请求，但目标窗口未置前：前台窗口 ID ", window, "，前台应用 PID ", application);
}

L10n::Message message(const Parts& p, const Cause::SourceWindowMissing&)
{
    return L10n::message("Finder 窗口 ID ", p.id, " 已不存在");
}

L10n::Message message(const Parts& p, const Cause::AppleEventDescriptorCreationFailed&)
{
    return L10n::message("无法为 Finder 窗口 ID ", p.id, " 创建精确", p.title, "请求");
}

// The wording speaks of a close request whatever the operation is, so this cause suits closing
// only.
L10n::Message message(const Parts& p, const Cause::VerificationFailed&)
{
    return L10n::message("Finder 已响应关闭请求，但窗口 ID ", p.id, " 仍然存在");
}

L10n::Message message(const Parts& p, const Cause::WindowNotResizable&)
{
    return L10n::message("Finder 窗口 ID ", p.id, " 不支持调整大小");
}

L10n::Message message(const Parts& p, const Cause::ScreenUnavailable&)
{
    return L10n::message("无法确定窗口 ID ", p.id, " 所在屏幕的可用区域");
}

L10n::Message message(const Parts& p, const Cause::RestoreFrameUnavailable&)
{
    return L10n::message("窗口 ID ", p.id, " 没有保存的还原位置和尺寸；请先调整到普通大小，再通过 Sorvan 最大化");
}

L10n::Message message(const Parts& p, const Cause::OperationCancelled&)
{
    return L10n::message("窗口 ID ", p.id, " 的", p.title, "已被取消");
}

} // namespace

QString FinderWindowControlFailure::localizedMessage() const
{
    // The title is resolved here, before the visit, because the overloads insert it as finished
    // text.
    const Parts parts{sourceWindowID, localizedTitle(operation)};
    return L10n::text(std::visit([&](const auto& c) { return message(parts, c); }, cause.cases()));
}

QString FinderWindowControlFailure::domain() const
{
    return QStringLiteral("Sorvan.FinderWindowControlFailure");
}

long long FinderWindowControlFailure::code() const
{
    // The code is the index in the variant: IdentityUnavailable is 0 and OperationCancelled is 19.
    // Reordering the alternatives, or inserting one before the end, changes the codes of those
    // after it.
    return static_cast<long long>(cause.cases().index());
}

L10n::Message FinderWindowControlFailure::localizedDescription() const
{
    // Passes on the sentence as already resolved text, so the language is fixed at this call. It
    // is the detailed form with ids; code that wants the form for people has to call shownMessage
    // instead.
    return L10n::readyText(localizedMessage());
}

} // namespace sorvan
