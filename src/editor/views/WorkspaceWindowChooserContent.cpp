/*
 * Prepares the chooser's texts and translates the user's answer back into a window identity. Items
 * keep the order of the candidates, so an item's index is also the candidate's index; the answer
 * is decoded correctly only if the same windows are passed again in the same order. A window
 * counts as unavailable when the reasons hold an entry for it, whatever the text says, and both
 * building and decoding apply that rule.
 */
#include "editor/views/WorkspaceWindowChooserContent.h"

#include "foundation/CheckedConversion.h"
#include "localisation/L10n.h"
#include "localisation/StringInterpolation.h"

#include <cstdint>

namespace sorvan {

namespace {

const QString separator = QStringLiteral(" · ");

QString localized(const char* key)
{
    return L10n::text(L10n::Message(QString::fromUtf8(key)));
}

QString sizeText(double length)
{
    const std::optional<std::int64_t> whole = checkedIntegral<std::int64_t>(length);
    return whole ? QString::number(*whole) : QStringLiteral("?");
}

const QString* textFor(const WorkspaceWindowTexts& texts, const WorkspaceWindowID& window)
{
    // The result points into the caller's map, so it must not outlive that map or the entry.
    const auto found = texts.find(window);
    return found == texts.end() ? nullptr : &found->second;
}

} // namespace

QString WorkspaceWindowChooserContent::itemTitle(std::size_t index, const WorkspaceWindow& window,
                                                 const QString* locationLabel, const QString* unavailableReason)
{
    // Index 0 with the title "Notes" and bounds of 800 by 600 gives "1. Notes · 800×600".
    QString title = QString::number(index + 1) + QStringLiteral(". ") + window.title + separator
                    + sizeText(window.bounds.width()) + QStringLiteral("×") + sizeText(window.bounds.height());
    if (locationLabel)
        title += separator + *locationLabel;
    // The first test asks whether the state is known, the second what it is; a window known not to
    // be minimised gets no note. These texts carry their own leading separator.
    if (!window.minimized)
        title += localized(" · 最小化状态待核验");
    else if (*window.minimized)
        title += localized(" · 已最小化");
    if (unavailableReason)
        title += separator + *unavailableReason;
    return title;
}

WorkspaceWindowChooserContent WorkspaceWindowChooserContent::make(const std::vector<WorkspaceWindow>& windows,
                                                                  const WorkspaceApplication& application,
                                                                  const WorkspaceWindowTexts& unavailableReasons,
                                                                  const WorkspaceWindowTexts& locationLabels)
{
    WorkspaceWindowChooserContent content;
    content.message = L10n::text(L10n::message("选择 ", application.title, " 的独立窗口"));
    content.informativeText = localized("请选择要放入此布局位置的窗口。");
    content.useButton = localized("使用此窗口");
    content.cancelButton = localized("取消");
    content.items.reserve(windows.size());
    for (std::size_t index = 0; index < windows.size(); ++index) {
        const WorkspaceWindow& window = windows[index];
        const QString* reason = textFor(unavailableReasons, window.id);
        content.items.push_back(Item{itemTitle(index, window, textFor(locationLabels, window.id), reason), !reason});
        // With three candidates of which the first and last have reasons, the selection is index 1
        // and later items leave it alone.
        if (!reason && !content.selection)
            content.selection = index;
    }
    content.canUse = content.selection.has_value();
    return content;
}

std::optional<WorkspaceWindowID> WorkspaceWindowChooserContent::result(Response response, int selectedIndex,
                                                                       const std::vector<WorkspaceWindow>& windows,
                                                                       const WorkspaceWindowTexts& unavailableReasons)
{
    // A combo box reports -1 when nothing is current, so negatives are refused before the
    // conversion to an unsigned index. With three windows, -1 and 3 give none and 2 is the last
    // valid index.
    if (response != Response::use || selectedIndex < 0 || std::size_t(selectedIndex) >= windows.size())
        return std::nullopt;
    const WorkspaceWindow& window = windows[std::size_t(selectedIndex)];
    // Checked again here because the index may still name an unavailable candidate: when every one
    // is unavailable, no selection is offered to the pop-up.
    if (unavailableReasons.count(window.id) != 0)
        return std::nullopt;
    return window.id;
}

} // namespace sorvan
