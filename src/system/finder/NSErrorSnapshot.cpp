/*
 * Copies an error and its underlying errors into a tree of plain values, then renders or compares
 * that tree. The constructor walks the live errors once and keeps the current chain of ancestors
 * to stop at cycles. The two text forms and the comparison work on the copy alone and recurse over
 * the same tree.
 */
#include "system/finder/NSErrorSnapshot.h"

#include "foundation/Unicode.h"
#include "localisation/L10n.h"
#include "localisation/SeparatedList.h"

#include <QStringList>

#include <algorithm>
#include <memory>

namespace sorvan {

namespace {

using Ancestors = std::vector<const Error*>;

// An absent text stays absent, so the snapshot can tell a missing reason from an empty one.
std::optional<QString> text(const std::optional<L10n::Message>& message)
{
    if (!message)
        return std::nullopt;
    return L10n::text(*message);
}

bool contains(const std::vector<const Error*>& errors, const Error* error)
{
    return std::find(errors.begin(), errors.end(), error) != errors.end();
}

// Copies the error's own fields, then each underlying error with the path extended by this
// one; siblings each get their own copy of the path. Identity is the object's address, which
// stays valid because every error on the path is held by its parent's list meanwhile.
NSErrorSnapshot snapshot(const Error& error, Ancestors& path)
{
    NSErrorSnapshot copy;
    copy.domain = error.domain();
    copy.code = error.code();
    copy.description = L10n::localizedDescription(error);
    copy.failureReason = text(error.failureReason());
    copy.recoverySuggestion = text(error.recoverySuggestion());
    // If A names B and B names A, the second A is met with A and B on the path. It returns here
    // with its own fields and no children, which ends the recursion.
    if (contains(path, &error))
        return copy;

    std::vector<std::shared_ptr<const Error>> underlying;
    std::vector<const Error*> seen;
    for (std::shared_ptr<const Error>& child : error.underlyingErrors()) {
        if (!child || contains(seen, child.get()))
            continue;
        // The address is noted before the move, because the move leaves child null.
        seen.push_back(child.get());
        underlying.push_back(std::move(child));
    }
    // One vector is shared by the whole walk, so it must hold just the current ancestors. Without
    // the pop below, an error reached again through a sibling would be mistaken for a cycle and
    // lose its children.
    path.push_back(&error);
    for (const std::shared_ptr<const Error>& child : underlying)
        copy.underlyingErrors.push_back(snapshot(*child, path));
    path.pop_back();
    return copy;
}

void appendDiagnosticText(const NSErrorSnapshot& snapshot, QString& text)
{
    text += snapshot.domain;
    text += QStringLiteral(" (");
    text += QString::number(snapshot.code);
    text += QStringLiteral("): ");
    text += snapshot.description;
    for (const NSErrorSnapshot& underlying : snapshot.underlyingErrors) {
        // Depth is not marked: a child and a grandchild read the same as two children.
        text += QStringLiteral("; underlying: ");
        appendDiagnosticText(underlying, text);
    }
}

} // namespace

NSErrorSnapshot::NSErrorSnapshot(const Error& error)
{
    Ancestors path;
    *this = snapshot(error, path);
}

namespace {

void appendWords(const NSErrorSnapshot& snapshot, QStringList& clauses)
{
    // An absent reason becomes an empty string and is skipped. The one list is passed down the
    // tree, so a text repeated at a deeper level is left out too.
    for (const QString& text : {snapshot.description, snapshot.failureReason.value_or(QString())}) {
        if (!text.isEmpty() && !clauses.contains(text))
            clauses.append(text);
    }
    for (const NSErrorSnapshot& underlying : snapshot.underlyingErrors)
        appendWords(underlying, clauses);
}

} // namespace

QString NSErrorSnapshot::words() const
{
    QStringList clauses;
    appendWords(*this, clauses);
    return L10n::clauses(clauses);
}

QString NSErrorSnapshot::diagnosticText() const
{
    QString text;
    appendDiagnosticText(*this, text);
    return text;
}

bool operator==(const NSErrorSnapshot& a, const NSErrorSnapshot& b)
{
    // Texts compare by canonical equivalence, so a composed and a decomposed "é" are equal.
    // Comparing the vectors calls this operator again for each child, in order.
    return canonicallyEqual(a.domain, b.domain) && a.code == b.code && canonicallyEqual(a.description, b.description)
           && canonicallyEqual(a.failureReason, b.failureReason)
           && canonicallyEqual(a.recoverySuggestion, b.recoverySuggestion) && a.underlyingErrors == b.underlyingErrors;
}

} // namespace sorvan
