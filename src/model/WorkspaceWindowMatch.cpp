/*
 * Builds, compares and stores the three optional texts that describe a window. Values from a live
 * window pass through a filter that turns empty texts into absent ones, while the JSON path goes
 * straight to the fields. URL normalisation is a separate step that neither construction nor
 * comparison applies, so a caller wanting it must call it.
 */
#include "model/WorkspaceWindowMatch.h"

#include "foundation/Unicode.h"
#include "model/WorkspaceCoding.h"

#include <QUrl>

namespace sorvan {

namespace {

std::optional<QString> withoutEmpty(std::optional<QString> text)
{
    if (text && text->isEmpty())
        return std::nullopt;
    return text;
}

} // namespace

WorkspaceWindowMatch WorkspaceWindowMatch::normalizing(std::optional<QString> title,
                                                       std::optional<QString> documentURL,
                                                       std::optional<QString> accessibilityIdentifier)
{
    return {withoutEmpty(std::move(title)), withoutEmpty(std::move(documentURL)),
            withoutEmpty(std::move(accessibilityIdentifier))};
}

QString WorkspaceWindowMatch::normalizedDocumentURL(const QString& text)
{
    const QUrl url(text);
    if (!url.isValid() || !url.isLocalFile())
        return text;

    // A host other than localhost stays in the result, so equal paths on two hosts remain
    // different texts.
    const QString host = url.host(QUrl::FullyDecoded);
    const QString prefix = (host.isEmpty() || host == QStringLiteral("localhost"))
        ? QString()
        : QStringLiteral("//") + host;

    // Lexical only: "." and ".." are resolved without asking the file system.
    QString path = url.adjusted(QUrl::NormalizePathSegments).path(QUrl::FullyDecoded);
    // The path "/docs/a/../b/" has become "/docs/b/" by now and ends as "/docs/b"; the size check
    // keeps the root "/" from being cut to nothing.
    while (path.size() > 1 && path.endsWith(QLatin1Char('/')))
        path.chop(1);
    return prefix + path;
}

WorkspaceWindowMatch WorkspaceWindowMatch::fromJson(const json::Decoder& decoder)
{
    return {coding::optionalString(decoder, "title"), coding::optionalString(decoder, "documentURL"),
            coding::optionalString(decoder, "accessibilityIdentifier")};
}

json::Value WorkspaceWindowMatch::toJson() const
{
    json::Value object = json::Value::object();
    coding::setOptionalString(object, "title", title);
    coding::setOptionalString(object, "documentURL", documentURL);
    coding::setOptionalString(object, "accessibilityIdentifier", accessibilityIdentifier);
    return object;
}

bool operator==(const WorkspaceWindowMatch& a, const WorkspaceWindowMatch& b)
{
    // Written out because a defaulted comparison would use QString's own equality instead of
    // canonicallyEqual.
    return canonicallyEqual(a.title, b.title) && canonicallyEqual(a.documentURL, b.documentURL)
        && canonicallyEqual(a.accessibilityIdentifier, b.accessibilityIdentifier);
}

} // namespace sorvan
