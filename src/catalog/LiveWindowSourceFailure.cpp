#include "catalog/LiveWindowSourceFailure.h"

#include "catalog/FinderMappingStateText.h"
#include "localisation/L10n.h"
#include "localisation/StringInterpolation.h"

namespace sorvan {

namespace {

// The parts joined with the full-width semicolon; nothing for no parts.
template <typename Range, typename Text>
QString joined(const Range& parts, Text&& text)
{
    QString result;
    bool first = true;
    for (const auto& part : parts) {
        if (!first)
            result += QStringLiteral("；");
        first = false;
        result += text(part);
    }
    return result;
}

struct Message {
    QString operator()(const LiveWindowSourceFailure::FinderEnumeration& c) const { return c.failure.localizedMessage(); }
    QString operator()(const LiveWindowSourceFailure::FinderIdentityUnverified& c) const
    {
        return joined(c.failures, [](const FinderIdentityMappingFailure& failure) {
            return L10n::text(L10n::message("Finder 窗口 ", failure.sourceWindowID, "：",
                                            finderMappingStateText(failure.state)));
        });
    }
    QString operator()(const LiveWindowSourceFailure::FinderWindowBoundsUnavailable& c) const
    {
        return L10n::text(L10n::message("Finder 窗口缺少 WindowServer 完整位置尺寸：", L10n::listText(c.sourceWindowIDs)));
    }
    QString operator()(const LiveWindowSourceFailure::FinderWindowStateUnavailable& c) const
    {
        return joined(c.failures, [](const FinderEnumerationFailure& failure) { return failure.localizedMessage(); });
    }
    QString operator()(const LiveWindowSourceFailure::ApplicationEnumeration& c) const
    {
        return c.process.applicationBundleIdentifier + QStringLiteral("（PID ")
            + QString::number(c.process.processIdentifier) + QStringLiteral("）：") + c.error.errorDescription();
    }
    QString operator()(const LiveWindowSourceFailure::Unexpected& c) const
    {
        const QString subject = c.process ? c.process->applicationBundleIdentifier
                                          : L10n::text(L10n::Message(QStringLiteral("窗口来源")));
        return subject + QStringLiteral("：") + c.error.diagnosticText();
    }
};

} // namespace

QString LiveWindowSourceFailure::message() const
{
    return std::visit(Message{}, case_);
}

} // namespace sorvan
