#pragma once

#include "overview/views/WindowConsoleRules.h"

#include <QWidget>

#include <functional>

class QLabel;

namespace sorvan {

class SorvanTextActionButton;
namespace views {
class SymbolLabel;
}

// The orange banner over a tab's content that lists the sources not read completely: the
// first issue's title, every detail whole (selectable, in the drawer's font, on as many lines
// as they take: they tell a person what to do; only a folder wider than a line is cut in its
// middle, the whole text then in the tooltip) and, when an application could not be read for
// want of the accessibility permission, the way to its settings.
class SourceIssueBanner : public QWidget {
    Q_OBJECT

public:
    explicit SourceIssueBanner(std::function<void()> openAccessibilitySettings, QWidget* parent = nullptr);

    void setContent(const SourceIssueBannerContent& content);

    QString title() const;
    // Every detail, and what of them is shown, as a person reads it.
    QString details() const;
    QString shownDetails() const;
    const QLabel* detailsLabel() const { return details_; }
    bool offersAccessibilitySettings() const;
    SorvanTextActionButton* settingsButton() const { return settingsButton_; }
    const views::SymbolLabel* titleLabel() const { return title_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void recolour();
    void elideDetails();

    views::SymbolLabel* title_;
    QLabel* details_;
    QString allDetails_;
    QStringList paths_;
    SorvanTextActionButton* settingsButton_;
};

} // namespace sorvan
