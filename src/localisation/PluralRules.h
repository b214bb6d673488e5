#pragma once

#include "foundation/Message.h"
#include "localisation/AppLanguage.h"

#include <QString>

namespace sorvan::L10n {

// A text with a count has a form for one thing and a form for any other number. A table
// writes the form for one thing under the key followed by pluralOneSuffix and the number of
// the placeholder that counts ("%1$@ 个布局成员|one@1"); the key's own entry is the other form.
inline const QString pluralOneSuffix = QStringLiteral("|one@");

// Marks a message whose argument at `countArgument` (from 0) is a count, so that every table
// is held to give its form for one thing: counted(message("", n, " 个布局成员"), 0). The
// lookup finds that form by the argument's number, and that argument alone chooses it: other
// numbers of the text never do.
inline Message counted(Message message, int countArgument)
{
    message.countArgument = countArgument;
    return message;
}

// Whether a count of `number` takes the language's form for one thing ("1 layout member")
// rather than its form for any other number. The Chinese, Japanese and Korean texts have one
// form only.
bool takesOneForm(AppLanguage language, long long number);

// The same for a count written as an argument; a text that is no whole number takes the
// other form.
bool takesOneForm(AppLanguage language, const QString& number);

} // namespace sorvan::L10n
