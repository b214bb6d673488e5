#pragma once

#include <QString>
#include <QStringList>

#include <cstdint>

namespace sorvan::sim {

// The simulated desktop's own words, those of its viewer, its open panel and its settings, in the simulated
// system's language: the first of its preferred languages (language tags, most preferred
// first) that the desktop's small table holds, else English. They are the system's words, not
// Sorvan's, so they live here and not in Sorvan's string tables.
class SimDesktopTexts {
public:
    explicit SimDesktopTexts(const QStringList& preferredLanguages = {});

    // The table's language: "en", "zh-Hans", "zh-Hant", "ja", "ko", "de", "fr", "es",
    // "pt-BR" or "it".
    const QString& language() const { return language_; }

    QString viewerTitle() const;
    // The display switcher's tab for every display together.
    QString allDisplays() const;
    // A display without a name of its own, by its number.
    QString display(std::uint32_t number) const;
    // The open panel's title and default button, and its button that closes it.
    QString open() const;
    QString cancel() const;
    // The system settings' page of the applications allowed to control the computer: its
    // title, the line above its list and the button that closes it.
    QString accessibilityPrivacy() const;
    QString allowControl() const;
    QString done() const;

private:
    QString language_;
};

} // namespace sorvan::sim
