/*
 * Gives a selected cell its display name and its hash. Both title overloads go through
 * cellNameKey, so an invalid cell is handled alike in each.
 */
#include "model/WindowLayoutSelection.h"

#include "foundation/Hash.h"
#include "foundation/Message.h"
#include "localisation/L10n.h"

namespace sorvan {

namespace {

// twoColumns has two keys, so cells 0 and 1 are named, while -1 and 2 get the invalid-cell key.
QString cellNameKey(const WindowLayoutSelection& selection)
{
    const QStringList keys = selection.layoutTemplate.cellNameKeys();
    // Compared before any conversion, so a negative cell never becomes an index.
    if (selection.cell < 0 || selection.cell >= keys.size())
        return WindowLayoutTemplate::invalidCellNameKey();
    return keys.at(static_cast<qsizetype>(selection.cell));
}

} // namespace

QString WindowLayoutSelection::title() const
{
    return L10n::text(L10n::Message(cellNameKey(*this)));
}

QString WindowLayoutSelection::title(AppLanguage language) const
{
    return L10n::text(L10n::Message(cellNameKey(*this)), language);
}

// Combines exactly what equality compares, so equal selections hash equally.
std::size_t hashValue(const WindowLayoutSelection& selection)
{
    return Hasher().combine(selection.layoutTemplate.rawValue()).combine(selection.cell).finalize();
}

} // namespace sorvan
