/*
 * Builds the texts for a failed window-list read or process lookup, and compares the cases that
 * hold a string. Each case has its own message overload; localizedMessage visits the variant to
 * choose among them, while shownMessage calls the overload for one case only.
 */
#include "system/finder/WindowServerInventoryFailure.h"

#include "foundation/Unicode.h"
#include "localisation/L10n.h"
#include "localisation/StringInterpolation.h"

#include <QStringList>

namespace sorvan {

namespace {

using Failure = WindowServerInventoryFailure;

L10n::Message message(const Failure::FinderProcessNotFound& failure)
{
    return L10n::message("未找到正在运行的 Finder 进程（", failure.bundleIdentifier, "）");
}

// The ids 12 and 40 give "12, 40", in the order the failure holds them.
L10n::Message message(const Failure::FinderProcessAmbiguous& failure)
{
    QStringList ids;
    for (const std::int32_t id : failure.processIDs)
        ids << QString::number(id);
    return L10n::message("发现多个 Finder 进程 PID：", ids.join(QStringLiteral(", ")));
}

L10n::Message message(const Failure::InvalidWindowListRepresentation& failure)
{
    return L10n::message("CGWindowListCopyWindowInfo 返回了无法解析的列表类型：", failure.actualType);
}

L10n::Message message(const Failure::WindowRecordsMissingIdentity& failure)
{
    return L10n::message("CG 窗口清单中有 ", failure.count, " 条记录缺少 Window ID 或 ownerPID，清单身份不完整");
}

L10n::Message message(const Failure::WindowListReturnedNil&)
{
    return L10n::message("CGWindowListCopyWindowInfo 返回 nil；该接口没有提供 NSError");
}

} // namespace

// Written out because a defaulted operator would compare the text with QString's own ==.
bool operator==(const Failure::FinderProcessNotFound& a, const Failure::FinderProcessNotFound& b)
{
    return canonicallyEqual(a.bundleIdentifier, b.bundleIdentifier);
}

bool operator==(const Failure::InvalidWindowListRepresentation& a, const Failure::InvalidWindowListRepresentation& b)
{
    return canonicallyEqual(a.actualType, b.actualType);
}

QString WindowServerInventoryFailure::localizedMessage() const
{
    // A case added to the variant needs its own message overload, or this visit does not compile.
    return L10n::text(std::visit([](const auto& failure) { return message(failure); }, case_));
}

QString WindowServerInventoryFailure::shownMessage() const
{
    if (const auto* missing = std::get_if<FinderProcessNotFound>(&case_))
        return L10n::text(message(*missing));
    // Nothing to show is an empty string here, whereas WindowPreviewFailure returns an empty
    // optional.
    return QString();
}

} // namespace sorvan
