/*
 * Reduces each kind of card content to one caption and shows it in a label, both when the card is
 * made and when it is updated.
 */
#include "app/root/PlainCardFactory.h"

#include "system/finder/WindowConsoleStore.h"

#include <QLabel>

namespace sorvan {

QString PlainCardFactory::caption(const OverviewCardContent& content)
{
    // One overload for each kind of content: std::visit does not compile if a kind is added that
    // none of them accepts.
    struct Caption {
        QString operator()(const OverviewWorkspaceCard& card) const { return card.name; }
        QString operator()(const ApplicationCardParameters& p) const
        {
            // A window with an empty title is named by its application.
            return p.card.windowTitle.isEmpty() ? p.card.applicationName : p.card.windowTitle;
        }
        QString operator()(const OverviewUnavailableApplicationCard& card) const { return card.applicationName; }
        QString operator()(const FinderCardParameters& p) const { return WindowConsoleStore::windowDisplayName(p.window); }
    };
    return std::visit(Caption{}, content);
}

QWidget* PlainCardFactory::makeCard(const OverviewCardContent& content, QWidget* parent)
{
    auto* card = new QLabel(caption(content), parent);
    card->setMinimumHeight(48);
    card->setWordWrap(true);
    return card;
}

void PlainCardFactory::updateCard(QWidget& card, const OverviewCardContent& content)
{
    // A widget that is not a QLabel is left unchanged.
    if (auto* label = qobject_cast<QLabel*>(&card))
        label->setText(caption(content));
}

} // namespace sorvan
