#pragma once

#include "foundation/Json.h"

#include <QString>

#include <optional>

namespace sorvan {

// Hints by which a member's window is recognised again among its application's windows.
// Built memberwise when read from the catalog (empty texts are kept as the file holds them);
// built through normalizing() from a live window, so that it never holds an empty text.
struct WorkspaceWindowMatch {
    std::optional<QString> title;
    std::optional<QString> documentURL;
    std::optional<QString> accessibilityIdentifier;

    static WorkspaceWindowMatch normalizing(std::optional<QString> title,
                                            std::optional<QString> documentURL,
                                            std::optional<QString> accessibilityIdentifier);

    // The form in which two document URLs are compared: a file URL becomes its host prefix
    // ("//host", none for localhost) and its standardised, decoded path; any other text is
    // compared as written.
    static QString normalizedDocumentURL(const QString& text);

    static WorkspaceWindowMatch fromJson(const json::Decoder& decoder);
    json::Value toJson() const;

    friend bool operator==(const WorkspaceWindowMatch&, const WorkspaceWindowMatch&);
};

} // namespace sorvan
