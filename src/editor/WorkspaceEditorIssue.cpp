/*
 * Turns a failure into words for the editor and a separate log line for the developer.
 * reportWorkspaceEditorIssue creates a trace, has workspaceEditorIssueDescription choose the code,
 * title and recovery, logs them with the cause, and returns the report to show. The choice looks
 * at the error first and falls back to the kind when no check recognises it. Titles and recoveries
 * stay unresolved messages until text() looks them up.
 */
#include "editor/WorkspaceEditorIssue.h"

#include "foundation/Error.h"
#include "foundation/ExceptionDescription.h"
#include "foundation/Log.h"
#include "localisation/L10n.h"
#include "localisation/StringInterpolation.h"
#include "model/WorkspaceLifecycleError.h"
#include "repository/WorkspaceCatalogReadFailure.h"
#include "repository/WorkspaceCatalogWriteFailure.h"
#include "repository/WorkspaceRepositoryError.h"
#include "scenes/coordinator/WorkspaceCoordinatorTexts.h"
#include "system/windows/records/WorkspaceControlError.h"

#include <QStringList>
#include <QUuid>

#include <optional>
#include <variant>

namespace sorvan {

namespace {

// The error's type, domain and code for the developer, then its description as formatted
// text (never a table key) and its detail text; the context without one.
QString causeText(const std::exception_ptr& error, const QString& context)
{
    // Rethrowing a null exception pointer is undefined, so this case has to leave before the try
    // block.
    if (!error) {
        return context;
    }
    // Stays in place when the thrown object does not derive from std::exception; the empty handler
    // below keeps such an object from escaping.
    QString type = QStringLiteral("unknown");
    try {
        std::rethrow_exception(error);
    } catch (const std::exception& caught) {
        type = exceptionTypeName(caught);
    } catch (...) {
    }
    const QString described = describeException(error, ExceptionRendering::debug, [](const Error& caught) {
        return L10n::localizedDescription(caught);
    });
    // A type T, description D and detail text L come out as "T(D); L".
    return type + QStringLiteral("(") + described + QStringLiteral("); ") + errorLogText(error);
}

// What a person does in the editor about a Scene catalog that could not be written.
std::optional<L10n::Message> editorRecovery(WorkspaceCatalogWriteFailure::Cause cause)
{
    using Cause = WorkspaceCatalogWriteFailure::Cause;
    // There is no default label, so a compiler that checks enum switches can point out a cause
    // added without a recovery. A value outside the enum leaves the switch and gives none.
    switch (cause) {
    case Cause::folderNotWritable:
        return L10n::Message(QStringLiteral("请确认这个文件夹和其中的清单文件可以写入（不是只读），然后再次保存。编辑器中的内容已保留。"));
    case Cause::outOfSpace:
        return L10n::Message(QStringLiteral("请释放一些磁盘空间或删除不需要的文件，然后再次保存。编辑器中的内容已保留。"));
    case Cause::missingFolder:
        return L10n::Message(QStringLiteral("请连接存放该文件夹的磁盘，或恢复该文件夹，然后再次保存。编辑器中的内容已保留。"));
    case Cause::otherSaveFailure:
        return L10n::Message(QStringLiteral("请再次保存；若仍失败，Sorvan 的日志记有原因。编辑器中的内容已保留。"));
    case Cause::catalogChanged:
        return L10n::Message(QStringLiteral("它的更改已载入；请再次保存，两边的更改都会保留。"));
    case Cause::sceneDeleted:
        return L10n::Message(QStringLiteral("编辑器中的内容已保留；再次保存即可将它重新保存为 Scene。"));
    case Cause::homeInUse:
        return L10n::Message(QStringLiteral("请退出这个 Sorvan 副本，改用另一个副本。编辑器中的内容尚未保存。"));
    case Cause::sceneChanged:
        return L10n::Message(QStringLiteral("编辑器中的内容已保留。点按「保留我的版本」保存它，另一版本会另存为一个单独的 Scene；或点按「使用"
                                            "另一版本」载入另一版本，放弃编辑器中的更改。"));
    }
    return std::nullopt;
}

// What a person can do about a Scene catalog that could not be written (see
// WorkspaceCatalogWriteFailure), or read back when another program changed it.
std::optional<WorkspaceEditorIssueDescription> catalogSaveDescription(const std::exception_ptr& error)
{
    if (const std::optional<WorkspaceCatalogWriteFailure> write = WorkspaceCatalogWriteFailure::of(error)) {
        // The code and title come from the failure itself; only the recovery is worded for the
        // editor. A write failure without a recovery ends the search here with none, and the
        // caller moves on to its next check.
        if (const std::optional<L10n::Message> recovery = editorRecovery(write->cause))
            return WorkspaceEditorIssueDescription{write->code, write->title, *recovery};
        return std::nullopt;
    }
    // Needed before the rethrow below, which must not be given a null pointer.
    if (!error) {
        return std::nullopt;
    }
    try {
        // The stored exception is thrown again just to learn its type. A repository error of
        // another case, or any other exception, is swallowed here and ends at the none below, so
        // this lookup does not let it escape.
        std::rethrow_exception(error);
    } catch (const WorkspaceRepositoryError& failure) {
        // The catalog file, changed by another program, cannot be read: the words the drawer
        // shows for it.
        if (const auto* readFailed = std::get_if<WorkspaceRepositoryError::ReadFailed>(&failure.cases())) {
            return WorkspaceEditorIssueDescription{
                QStringLiteral("SCENE-110"), WorkspaceCatalogReadFailure::savingUnavailable(),
                WorkspaceCatalogReadFailure::of(failure, readFailed->location).explanation()};
        }
    } catch (...) {
    }
    return std::nullopt;
}

// A Scene that cannot be applied as it stands (its display or desktop gone, no place chosen
// for it yet): its own words say why and what to do; it is no internal error.
std::optional<WorkspaceEditorIssueDescription> sceneUnavailableDescription(const std::exception_ptr& error)
{
    if (!error) {
        return std::nullopt;
    }
    try {
        std::rethrow_exception(error);
    } catch (const WorkspaceLifecycleError& failure) {
        // Other lifecycle errors are not claimed: they fall through to none, and the kind then
        // decides the words.
        if (std::holds_alternative<WorkspaceLifecycleError::Unavailable>(failure.cases())) {
            return WorkspaceEditorIssueDescription{QStringLiteral("SCENE-114"), failure.localizedDescription(),
                                                   L10n::Message(QStringLiteral("请按上面的说明处理，然后再试一次。"))};
        }
    } catch (...) {
    }
    return std::nullopt;
}

} // namespace

// The first check that matches wins: permission, catalog, unavailable Scene, then kind. An
// Unavailable error that the first two checks leave alone gives SCENE-114 even when the kind is
// windowsUnreadable, whose own code is SCENE-101. Moving a check therefore changes what people
// read for the same error.
WorkspaceEditorIssueDescription workspaceEditorIssueDescription(WorkspaceEditorIssueKind kind,
                                                                const std::exception_ptr& error)
{
    // Comes first because opening windows or saving again, as the later recoveries advise, does
    // not grant a missing permission.
    if (requiresAccessibilityPermission(error)) {
        return {QStringLiteral("SCENE-100"), L10n::Message(QStringLiteral("Sorvan 尚未获得辅助功能权限。")),
                L10n::Message(QStringLiteral("请在系统设置 → 隐私与安全性 → 辅助功能中允许 Sorvan，然后重试。"))};
    }
    if (std::optional<WorkspaceEditorIssueDescription> save = catalogSaveDescription(error)) {
        return *save;
    }
    if (std::optional<WorkspaceEditorIssueDescription> unavailable = sceneUnavailableDescription(error)) {
        return *unavailable;
    }
    const L10n::Message openAndRetry(QStringLiteral("请在应用中打开需要的窗口，再刷新列表并重试。"));
    switch (kind) {
    case WorkspaceEditorIssueKind::windowsUnreadable:
        return {QStringLiteral("SCENE-101"), L10n::Message(QStringLiteral("暂时无法读取此应用的窗口。")), openAndRetry};
    case WorkspaceEditorIssueKind::windowUnavailable:
        return {QStringLiteral("SCENE-102"), L10n::Message(QStringLiteral("所选窗口已不可用。")), openAndRetry};
    case WorkspaceEditorIssueKind::windowAlreadyAssigned:
        return {QStringLiteral("SCENE-103"), L10n::Message(QStringLiteral("这个窗口已经放入其他布局位置。")),
                L10n::Message(QStringLiteral("请选择另一个窗口，或先移除原位置中的窗口。"))};
    case WorkspaceEditorIssueKind::applyIncomplete:
        return {QStringLiteral("SCENE-104"), L10n::Message(QStringLiteral("部分窗口未能放入布局位置。")),
                L10n::Message(QStringLiteral("请按上面各行的说明处理，然后再次应用。"))};
    // Leaves the switch for the general description at the end, which also serves a value outside
    // the enum, so there is a result on every path.
    case WorkspaceEditorIssueKind::internalFailure:
        break;
    }
    return {QStringLiteral("SCENE-199"), L10n::Message(QStringLiteral("发生内部错误。")),
            L10n::Message(QStringLiteral("请重试；若仍失败，Sorvan 的日志记有原因。"))};
}

QString WorkspaceEditorIssueReport::text() const
{
    // Words only, one part to a line: the code and the trace are in the issue's log line.
    QStringList lines{L10n::text(result)};
    // Without a context the text has three parts and no blank line between them. A context of
    // several lines is added as it is, so the whole can be longer than four lines.
    if (shownContext)
        lines.append(L10n::text(*shownContext));
    lines.append(L10n::text(description.title));
    lines.append(L10n::text(description.recovery));
    return lines.join(QLatin1Char('\n'));
}

QString workspaceEditorMessageText(const WorkspaceEditorMessage& message)
{
    if (const auto* issue = std::get_if<WorkspaceEditorIssueReport>(&message))
        return issue->text();
    // The variant has just two alternatives, so once the issue is ruled out a plain message
    // remains.
    return L10n::text(std::get<L10n::Message>(message));
}

WorkspaceEditorIssueReport reportWorkspaceEditorIssue(WorkspaceEditorIssueKind kind, const L10n::Message& result,
                                                      const std::exception_ptr& error, const QString& context)
{
    // The same trace goes into the log line and the returned report, which ties the two together.
    // It is 36 characters long, in upper case with hyphens.
    const QString trace = QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper();
    // Chosen before logging, because the log line needs its code, and moved into the report only
    // afterwards.
    WorkspaceEditorIssueDescription description = workspaceEditorIssueDescription(kind, error);
    // With a null error causeText returns the context, so the line then carries it twice, as
    // context and as original. The result is logged in the language in effect now, while the
    // report keeps the message and can follow a later change.
    logError(lcWorkspaceEditor(), "scene issue code=%1 trace=%2 result=%3 context=%4 original=%5", description.code,
             trace, L10n::text(result), context, causeText(error, context));
    std::optional<L10n::Message> shownContext;
    // For the other kinds the context is meant for the log alone. An empty one is left unset, so
    // text() does not add an empty line for it.
    if (kind == WorkspaceEditorIssueKind::applyIncomplete && !context.isEmpty())
        shownContext = L10n::readyText(context);
    return {result, std::move(shownContext), std::move(description), trace};
}

} // namespace sorvan
