#include "model/WorkspaceDisplayName.h"

namespace sorvan {

namespace {

bool isDirectionControl(char16_t c)
{
    return (c >= 0x202A && c <= 0x202E) || (c >= 0x2066 && c <= 0x2069);
}

// Characters that end a line or move to the next tab stop: each shows as one space.
bool breaksTheLine(char16_t c)
{
    return c == u'\t' || c == u'\n' || c == 0x0B || c == 0x0C || c == u'\r' || c == 0x0085 || c == 0x2028
        || c == 0x2029;
}

bool isOtherControl(char16_t c)
{
    return c < 0x20 || (c >= 0x7F && c <= 0x9F);
}

} // namespace

QString workspaceNameWithoutControls(const QString& name)
{
    QString shown;
    shown.reserve(name.size());
    for (qsizetype i = 0; i < name.size(); ++i) {
        const char16_t c = name.at(i).unicode();
        if (c == u'\r' && i + 1 < name.size() && name.at(i + 1) == u'\n')
            continue; // the line feed that follows stands for the pair
        if (breaksTheLine(c))
            shown += u' ';
        else if (!isDirectionControl(c) && !isOtherControl(c))
            shown += QChar(c);
    }
    return shown;
}

QString workspaceDisplayName(const QString& name)
{
    if (name.isEmpty())
        return {};
    return QChar(0x2068) + workspaceNameWithoutControls(name) + QChar(0x2069);
}

} // namespace sorvan
