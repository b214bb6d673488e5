/*
 * Derives what a banner row needs from an issue: its identifier, its tab, its title and its
 * detail. Identifier, tab and detail each come from a visitor applied to the stored case, while
 * the title is chosen from the tab after a check for the missing accessibility permission. Nothing
 * is cached: each call computes its text again from the payload.
 */
#include "overview/OverviewSourceIssue.h"

#include "catalog/LiveWindowSourceText.h"
#include "localisation/ArgumentText.h"
#include "localisation/L10n.h"
#include "localisation/StringInterpolation.h"

namespace sorvan {

namespace {

// Joins the parts with colons: prefix "workspace:", domain "D", code 4 and description "x" give
// "workspace:D:4:x".
QString snapshotIdentifier(const QString& prefix, const NSErrorSnapshot& error)
{
    return prefix + error.domain + u':' + QString::number(error.code) + u':' + error.description;
}

// Keeps the order of the list, so the same windows in another order give another identifier text.
QStringList uuidTexts(const std::vector<LiveWindowID>& ids)
{
    QStringList texts;
    texts.reserve(static_cast<qsizetype>(ids.size()));
    for (const LiveWindowID& id : ids)
        texts.append(L10n::argumentText(id.rawValue));
    return texts;
}

// One overload for each case; std::visit doesn't compile when one is missing. The payload is part
// of the text, so two failures of the same kind stay separate rows when their texts differ. The
// read failure of a Workspace issue is left out: two that differ only in it share an identifier.
struct Identifier {
    QString operator()(const OverviewSourceIssue::Workspace& c) const
    {
        return snapshotIdentifier(QStringLiteral("workspace:"), c.error);
    }
    QString operator()(const OverviewSourceIssue::Catalog& c) const
    {
        return snapshotIdentifier(QStringLiteral("catalog:"), c.error);
    }
    QString operator()(const OverviewSourceIssue::LiveWindow& c) const
    {
        return QStringLiteral("live:") + argumentText(c.source) + u':' + argumentText(c.failure);
    }
    QString operator()(const OverviewSourceIssue::FinderMetadata& c) const
    {
        return QStringLiteral("finder-metadata:") + c.failure.localizedMessage();
    }
    QString operator()(const OverviewSourceIssue::FinderIdentityJoin& c) const
    {
        return QStringLiteral("finder-join:") + uuidTexts(c.missingWindowIDs).join(u',');
    }
};

// Picks the tab from the kind of case alone, except for a live window, where the source decides.
struct Category {
    std::optional<OverviewCategory> operator()(const OverviewSourceIssue::Workspace&) const
    {
        return OverviewCategory::workspace;
    }
    std::optional<OverviewCategory> operator()(const OverviewSourceIssue::Catalog&) const { return std::nullopt; }
    std::optional<OverviewCategory> operator()(const OverviewSourceIssue::LiveWindow& c) const
    {
        // Only the Finder source goes to the file-manager tab; any other source counts as an
        // application.
        if (std::holds_alternative<WindowCatalogSourceID::Finder>(c.source.cases()))
            return OverviewCategory::finder;
        return OverviewCategory::application;
    }
    std::optional<OverviewCategory> operator()(const OverviewSourceIssue::FinderMetadata&) const
    {
        return OverviewCategory::finder;
    }
    std::optional<OverviewCategory> operator()(const OverviewSourceIssue::FinderIdentityJoin&) const
    {
        return OverviewCategory::finder;
    }
};

// Supplies the row's second text. For a Workspace issue the explanation of the read failure comes
// before the words of the plain error.
struct Detail {
    QString operator()(const OverviewSourceIssue::Workspace& c) const
    {
        // A person gets words; the error itself went to the log when the load failed.
        if (c.readFailure)
            return L10n::text(c.readFailure->explanation());
        return c.error.words();
    }
    QString operator()(const OverviewSourceIssue::Catalog& c) const { return c.error.words(); }
    QString operator()(const OverviewSourceIssue::LiveWindow& c) const { return c.failure.message(); }
    QString operator()(const OverviewSourceIssue::FinderMetadata& c) const { return c.failure.localizedMessage(); }
    QString operator()(const OverviewSourceIssue::FinderIdentityJoin& c) const
    {
        // The windows' identifiers are in the log, written when the issue was found.
        return L10n::text(L10n::message("Catalog 中有 ", c.missingWindowIDs.size(),
                                        " 个独立 Finder 窗口无法与现有 Finder 控制链的已验证身份关联"));
    }
};

// The Chinese text is itself the key of the lookup. It must end in a null character, as a u""
// literal does, because no length is passed.
QString lookUp(const char16_t* key)
{
    return L10n::text(L10n::Message(QString::fromUtf16(key)));
}

} // namespace

QString OverviewSourceIssue::id() const
{
    return std::visit(Identifier{}, case_);
}

std::optional<OverviewCategory> OverviewSourceIssue::category() const
{
    return std::visit(Category{}, case_);
}

// True only when three things hold: the case is a live window, its failure is an application
// enumeration, and that error carries the permission flag. Any other combination gives false.
bool OverviewSourceIssue::isMissingAccessibilityPermission() const
{
    const auto* live = std::get_if<LiveWindow>(&case_);
    if (!live)
        return false;
    const auto* enumeration = std::get_if<LiveWindowSourceFailure::ApplicationEnumeration>(&live->failure.cases());
    return enumeration && enumeration->error.requiresAccessibilityPermission;
}

QString OverviewSourceIssue::title() const
{
    // Asked first, because such an issue also has a tab and would otherwise get that tab's general
    // title.
    if (isMissingAccessibilityPermission())
        return lookUp(u"需要辅助功能权限才能读取 App 窗口");
    const std::optional<OverviewCategory> issueCategory = category();
    if (!issueCategory)
        return lookUp(u"窗口目录刷新失败");
    switch (*issueCategory) {
    case OverviewCategory::finder:
        return lookUp(u"Finder 窗口信息待核对");
    case OverviewCategory::application:
        return lookUp(u"部分 App 窗口信息待核对");
    // Leaves the switch for the Scene titles below: the read failure's own title when there is
    // one, otherwise the general sentence at the end.
    case OverviewCategory::workspace:
        break;
    }
    // The tab alone doesn't give access to the payload, so the case is fetched again here.
    if (const auto* workspace = std::get_if<Workspace>(&case_); workspace && workspace->readFailure)
        return L10n::text(workspace->readFailure->title());
    return lookUp(u"Scene 数据暂不可用");
}

QString OverviewSourceIssue::detail() const
{
    return std::visit(Detail{}, case_);
}

} // namespace sorvan
