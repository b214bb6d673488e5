/*
 * Turns layout values into short text for assertions and failure messages, and builds small trees
 * to feed the code under test. The describe overloads share nameOf, number and rectText, so an ID
 * or a ratio reads the same in each of them. The PrintTo functions at the end pass the same text
 * to GoogleTest. Split IDs are left out, which lets a test state the expected tree as a plain
 * string.
 */
#pragma once

// Compact, one-line descriptions of split trees, tiles and dividers, so a test asserts a
// whole structure at once: `columns(0.5, A, rows(0.5, B, C))`, `A(10 10 444 352)`.

#include "model/WorkspaceDivider.h"
#include "model/WorkspaceLayout.h"
#include "model/WorkspaceLayoutNodeDefinition.h"
#include "model/WorkspaceNode.h"
#include "model/WorkspaceTile.h"

#include <QString>
#include <QStringList>
#include <QUuid>

#include <ostream>
#include <string>
#include <vector>

namespace sorvan::testkit {

// Panes and leaves named by one letter; pane(A) has the ID ...00000000000A.
inline QUuid paneID(char letter)
{
    // The letter's character code is written as two hex digits: 'A' is 65, so its ID ends in 41.
    return QUuid(QStringLiteral("00000000-0000-0000-0000-0000000000%1").arg(int(letter), 2, 16, QLatin1Char('0')));
}

// As inline variables these are one object each across all the test files that include the header.
inline const QUuid A = paneID('A');
inline const QUuid B = paneID('B');
inline const QUuid C = paneID('C');
inline const QUuid D = paneID('D');
inline const QUuid E = paneID('E');
inline const QUuid X = paneID('X'); // never in a tree

inline QString nameOf(const QUuid& id)
{
    // Rebuilds the ID of each letter and compares. An ID outside A to Z gives "?", so a stray pane
    // shows up in the text.
    for (char letter = 'A'; letter <= 'Z'; ++letter) {
        if (paneID(letter) == id)
            return QString(QLatin1Char(letter));
    }
    return QStringLiteral("?");
}

// Four significant digits: enough to tell ratios apart, short enough to read.
inline QString number(double value)
{
    // Ratios that differ only after the fourth digit look the same: 0.33333 and 0.33334 both print
    // as 0.3333.
    return QString::number(value, 'g', 4);
}

inline QString rectText(const WorkspaceRect& r)
{
    // Seven significant digits keep whole coordinates short, as in 444, while 1234.5678 becomes
    // 1234.568.
    const auto coordinate = [](double value) { return QString::number(value, 'g', 7); };
    return coordinate(r.origin.x) + QLatin1Char(' ') + coordinate(r.origin.y) + QLatin1Char(' ')
        + coordinate(r.size.width) + QLatin1Char(' ') + coordinate(r.size.height);
}

inline QString axisText(WorkspaceAxis axis)
{
    return axis == WorkspaceAxis::columns ? QStringLiteral("columns") : QStringLiteral("rows");
}

inline std::string describe(const WorkspaceNode& node)
{
    // A node is taken to be either a pane or a split, so once asPane gives null, asSplit is
    // dereferenced without a check.
    if (const auto* pane = node.asPane())
        return nameOf(pane->id).toStdString();
    const auto& split = *node.asSplit();
    return (axisText(split.axis) + QLatin1Char('(') + number(split.ratio) + QStringLiteral(", ")).toStdString()
        + describe(split.first()) + ", " + describe(split.second()) + ")";
}

// Lets a test compare an operation that may yield no tree with the text "none".
inline std::string describe(const std::optional<WorkspaceNode>& node)
{
    return node ? describe(*node) : std::string("none");
}

// Same format as for a WorkspaceNode, but leaves are named by their layoutLeafID.
inline std::string describe(const WorkspaceLayoutNodeDefinition& node)
{
    if (const auto* member = node.asMember())
        return nameOf(member->layoutLeafID).toStdString();
    const auto& split = *node.asSplit();
    return (axisText(split.axis) + QLatin1Char('(') + number(split.ratio) + QStringLiteral(", ")).toStdString() + describe(split.first())
        + ", " + describe(split.second()) + ")";
}

// Keeps the order of the vector, so an assertion on the text also checks the order. An empty
// vector gives an empty string.
inline std::string describe(const std::vector<WorkspaceTile>& tiles)
{
    QStringList parts;
    for (const WorkspaceTile& tile : tiles)
        parts << nameOf(tile.id) + QLatin1Char('(') + rectText(tile.frame) + QLatin1Char(')');
    return parts.join(QLatin1Char(' ')).toStdString();
}

// A divider's split is unnamed (its ID is fresh): axis, bar, container and the two minimums.
inline std::string describe(const std::vector<WorkspaceDivider>& dividers)
{
    // One entry reads like "columns bar(227 10 6 400) in(10 10 440 400) min 100/120", and entries
    // are joined by "; ".
    QStringList parts;
    for (const WorkspaceDivider& divider : dividers) {
        parts << axisText(divider.axis) + QStringLiteral(" bar(") + rectText(divider.frame) + QStringLiteral(") in(")
                + rectText(divider.container) + QStringLiteral(") min ") + number(divider.firstMinimum)
                + QLatin1Char('/') + number(divider.secondMinimum);
    }
    return parts.join(QStringLiteral("; ")).toStdString();
}

// Tree builders with fresh split IDs, for fixtures.
inline WorkspaceNode pane(const QUuid& id)
{
    return WorkspaceNode::pane(id);
}

// Two calls with equal arguments still give splits with different IDs, though describe prints the
// same text for both.
inline WorkspaceNode columns(double ratio, WorkspaceNode first, WorkspaceNode second)
{
    return WorkspaceNode::split(QUuid::createUuid(), WorkspaceAxis::columns, ratio, std::move(first), std::move(second));
}

inline WorkspaceNode rows(double ratio, WorkspaceNode first, WorkspaceNode second)
{
    return WorkspaceNode::split(QUuid::createUuid(), WorkspaceAxis::rows, ratio, std::move(first), std::move(second));
}

} // namespace sorvan::testkit

namespace sorvan {

// Readable failure messages instead of byte dumps.
inline void PrintTo(const WorkspaceNode& node, std::ostream* os)
{
    *os << testkit::describe(node);
}

// GoogleTest finds PrintTo by argument-dependent lookup, so these overloads stand in sorvan and
// not in testkit.
inline void PrintTo(const WorkspaceRect& rect, std::ostream* os)
{
    *os << '(' << testkit::rectText(rect).toStdString() << ')';
}

inline void PrintTo(const WorkspaceSize& size, std::ostream* os)
{
    *os << size.width << " x " << size.height;
}

inline void PrintTo(WorkspacePlacement placement, std::ostream* os)
{
    *os << rawValue(placement).toStdString();
}

inline void PrintTo(const WorkspaceLayout& layout, std::ostream* os)
{
    *os << "frame(" << testkit::rectText(layout.frame).toStdString() << ") " << testkit::describe(layout.root);
}

// Wraps the tile in a list of one to reuse that format, giving for example A(10 10 444 352).
inline void PrintTo(const WorkspaceTile& tile, std::ostream* os)
{
    *os << testkit::describe(std::vector<WorkspaceTile>{tile});
}

} // namespace sorvan
