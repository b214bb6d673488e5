#pragma once

#include <QString>

#include <functional>

#include <vector>

class QWidget;

namespace sorvan::views {

// What is wrong with a text a window shows.
enum class TextFitProblem {
    cut,              // not shown whole, and no "…" with the whole text in the tooltip
    ellipsisUnread,   // ends in "…" without the whole text in its tooltip
    loneCharacter,    // a wrapped line holds one character alone
    closingStart,     // a wrapped line starts with closing punctuation
    splitWord,        // a Japanese word or phrase broken between two lines
    overlaps,         // runs into another control
    pastEdge,         // runs past the window's edge
    lowContrast,      // below 4.5:1 (3:1 for large text) against its ground
};

QString textFitProblemName(TextFitProblem problem);

struct TextFitFinding {
    QString widget; // the widget's class and object name, and its text
    TextFitProblem problem;
    QString detail;
};

// Checks every text the window shows in its widgets: labels, buttons, combo boxes, tabs and
// the rows of item views. The window is grabbed once for the contrast of each text against
// the ground it is drawn on; disabled controls and texts scrolled out of view are left out.
// `isWholeText` tells a text that ends in "…" as written (its table's text as it stands) from
// one cut short.
std::vector<TextFitFinding> textFitFindings(QWidget& window,
                                            const std::function<bool(const QString&)>& isWholeText = {});

} // namespace sorvan::views
