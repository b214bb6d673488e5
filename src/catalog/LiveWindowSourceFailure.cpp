#include "catalog/LiveWindowSourceFailure.h"

#include "localisation/L10n.h"
#include "localisation/SeparatedList.h"
#include "localisation/StringInterpolation.h"

namespace sorvan {

namespace {

// The parts joined as the language in effect joins clauses; nothing for no parts.
template <typename Range, typename Text>
QString joined(const Range& parts, Text&& text)
{
    QStringList texts;
    for (const auto& part : parts)
        texts.append(text(part));
    return L10n::clauses(texts);
}

struct Message {
    QString operator()(const LiveWindowSourceFailure::FinderEnumeration& c) const { return c.failure.localizedMessage(); }
    QString operator()(const LiveWindowSourceFailure::FinderIdentityUnverified& c) const
    {
        // How many; the windows' mapping states, with their process and window numbers, were
        // logged when the join failed.
        if (c.failures.empty())
            return QString();
        return L10n::text(L10n::message("Catalog 中有 ", c.failures.size(),
                                        " 个独立 Finder 窗口无法与现有 Finder 控制链的已验证身份关联"));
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
        // The shown form: the window token, process number and result codes are for the log,
        // where the failed call wrote them, not for a person.
        return L10n::text(L10n::message(c.process.applicationBundleIdentifier, "：", c.error.shownDescription()));
    }
    QString operator()(const LiveWindowSourceFailure::Unexpected& c) const
    {
        const QString subject = c.process ? c.process->applicationBundleIdentifier
                                          : L10n::text(L10n::Message(QStringLiteral("窗口来源")));
        return L10n::text(L10n::message(subject, "：", c.error.words()));
    }
};

} // namespace

QString LiveWindowSourceFailure::message() const
{
    return std::visit(Message{}, case_);
}

} // namespace sorvan
