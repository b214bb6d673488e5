/*
 * Turns an accessibility attribute name into a Message for a person, with separate functions for
 * changing it, reading it and asking whether it can be changed. Each function compares the name in
 * turn and ends in general words, so an unlisted attribute still gets a message. They keep no
 * state and can be called in any order.
 */
#include "system/windows/WorkspaceWindowOperationWords.h"

#include "platform/Accessibility.h"

namespace sorvan {

namespace AXAttribute = platform::AXAttribute;

L10n::Message attributeChangeWords(const QString& attribute)
{
    if (attribute == AXAttribute::position)
        return L10n::Message(QStringLiteral("移动窗口"));
    if (attribute == AXAttribute::size)
        return L10n::Message(QStringLiteral("调整窗口大小"));
    // The value being written is not known here, so the words cover both directions.
    if (attribute == AXAttribute::minimized)
        return L10n::Message(QStringLiteral("最小化或还原窗口"));
    if (attribute == AXAttribute::hidden)
        return L10n::Message(QStringLiteral("显示应用"));
    if (attribute == AXAttribute::main || attribute == AXAttribute::focused || attribute == AXAttribute::frontmost)
        return L10n::Message(QStringLiteral("将窗口移到最前面"));
    return L10n::Message(QStringLiteral("更改窗口"));
}

L10n::Message attributeReadWords(const QString& attribute)
{
    if (attribute == AXAttribute::windows)
        return L10n::Message(QStringLiteral("读取窗口列表"));
    if (attribute == AXAttribute::title)
        return L10n::Message(QStringLiteral("读取窗口名称"));
    if (attribute == AXAttribute::minimized)
        return L10n::Message(QStringLiteral("读取窗口最小化状态"));
    if (attribute == AXAttribute::position || attribute == AXAttribute::size)
        return L10n::Message(QStringLiteral("读取窗口位置和大小"));
    // The main, focused, frontmost and hidden attributes, which have words of their own for a
    // change, end here.
    return L10n::Message(QStringLiteral("读取窗口信息"));
}

L10n::Message attributeSettableCheckWords(const QString& attribute)
{
    if (attribute == AXAttribute::size)
        return L10n::Message(QStringLiteral("读取窗口调整大小能力"));
    if (attribute == AXAttribute::position)
        return L10n::Message(QStringLiteral("检查窗口能否移动"));
    return L10n::Message(QStringLiteral("检查窗口能否更改"));
}

} // namespace sorvan
