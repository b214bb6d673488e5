/*
 * Turns a failed preview capture into a full diagnostic line and, for some causes, a text for
 * people. For the diagnostic line, the cause selects a message key and one detail string, and the
 * stage title, the window identity and that detail then fill the key's three placeholders. The
 * text for people skips this path: it looks at the cause directly and leaves out the window
 * identity.
 */
#include "system/finder/WindowPreviewFailure.h"

#include "localisation/L10n.h"
#include "localisation/StringInterpolation.h"

#include <QStringList>

namespace sorvan {

namespace {

using Cause = WindowPreviewFailureCause;

// The values 7 and 9 give "7, 9"; an empty list gives an empty string, so the brackets around it
// in the message stay empty.
template <class Number>
QString joined(const std::vector<Number>& values, QString (*text)(const Number&))
{
    QStringList parts;
    for (const Number& value : values)
        parts.append(text(value));
    return parts.join(QStringLiteral(", "));
}

// An owner without a process id keeps its place in the list as "nil" instead of being dropped.
QString ownerText(const std::optional<std::int32_t>& pid)
{
    return pid ? QString::number(*pid) : QStringLiteral("nil");
}

// Takes its number by reference because joined expects a pointer to a function of const Number&.
QString indexText(const std::int64_t& index)
{
    return QString::number(index);
}

// The key points at a string literal, so it stays valid after the visit has returned.
struct KeyAndDetail {
    const char* key;
    QString detail;
};

KeyAndDetail keyAndDetail(const Cause& cause)
{
    return std::visit(
        [](const auto& c) -> KeyAndDetail {
            using C = std::decay_t<decltype(c)>;
            // The last branch takes whatever case is left, here DuplicateIdentity. A case added to
            // the variant would land there too, and would compile only if it had fitting
            // candidateIndexes.
            if constexpr (std::is_same_v<C, Cause::System>)
                return {"%1$@失败（%2$@）：%3$@", c.error.diagnosticText()};
            else if constexpr (std::is_same_v<C, Cause::PermissionDenied>)
                return {"%1$@失败（%2$@）：录屏权限未授予；%3$@", c.error.diagnosticText()};
            else if constexpr (std::is_same_v<C, Cause::DuplicateRequestedIdentity>)
                return {"%1$@失败（%2$@）：同一窗口身份被请求 %3$@ 次", QString::number(c.occurrences)};
            else if constexpr (std::is_same_v<C, Cause::WindowIDNotFound>)
                return {"%1$@失败（%2$@）：SCShareableContent 的 %3$@ 个窗口中没有相同 windowID",
                        QString::number(c.shareableWindowCount)};
            else if constexpr (std::is_same_v<C, Cause::OwnerPIDMismatch>)
                return {"%1$@失败（%2$@）：相同 windowID 的 owningApplication.processID 为 [%3$@]",
                        joined(c.actualOwnerPIDs, &ownerText)};
            else
                return {"%1$@失败（%2$@）：windowID + PID 出现多个候选，SCWindow 索引为 [%3$@]",
                        joined(c.candidateIndexes, &indexText)};
        },
        cause.cases());
}

} // namespace

QString WindowPreviewFailure::localizedMessage() const
{
    // The identity part is plain text in every language; the stage part is looked up first.
    const QString identityPart = QStringLiteral("CGWindowID %1, PID %2").arg(identity.cgWindowID).arg(identity.processIdentifier);
    const KeyAndDetail message = keyAndDetail(cause);
    // The arguments stand in placeholder order: %1$@ is the stage, %2$@ the identity, %3$@ the
    // detail.
    return L10n::text(
        L10n::Message(QString::fromUtf8(message.key), {localizedTitle(stage), identityPart, message.detail}));
}

std::optional<QString> WindowPreviewFailure::shownMessage() const
{
    // Uses the error's words() where the diagnostic line uses its diagnosticText().
    if (const auto* system = std::get_if<Cause::System>(&cause.cases()))
        return L10n::text(L10n::message(localizedTitle(stage), "失败", QString(), "：", system->error.words()));
    if (std::holds_alternative<Cause::PermissionDenied>(cause.cases()))
        return L10n::text(L10n::Message(
            QStringLiteral("请在“系统设置 → 隐私与安全性 → 录屏与系统录音”中打开 Sorvan，然后返回重新检查。")));
    return std::nullopt;
}

} // namespace sorvan
