#pragma once

#include <QString>
#include <QStringList>

#include <optional>

namespace sorvan::L10n {

// A user-visible text: the key is the Simplified Chinese text itself, the arguments fill
// its numbered positional placeholders. It is resolved to the chosen language only when
// shown, so a message made before a language switch still shows in the new language.
struct Message {
    QString key;
    QStringList arguments;
    // The argument (from 0) that counts things, when the text has a form for one thing
    // (L10n::counted); that argument alone chooses the form.
    std::optional<qsizetype> countArgument;

    Message() = default;
    Message(QString k, QStringList args = {}) : key(std::move(k)), arguments(std::move(args)) {}

    friend bool operator==(const Message&, const Message&) = default;
};

} // namespace sorvan::L10n
