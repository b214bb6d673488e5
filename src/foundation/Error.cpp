#include "foundation/Error.h"

#include <QRegularExpression>

#include <string>

namespace sorvan {

namespace {

// The message with its arguments in their places: a log line shows a formatted text, never a
// template. (The table's lookup lives above this layer; callers that can, log the text in the
// language in effect instead.)
QString filled(const L10n::Message& message)
{
    static const QRegularExpression placeholder(QStringLiteral("%(\\d+)\\$@"));
    QString text;
    qsizetype last = 0;
    for (QRegularExpressionMatchIterator matches = placeholder.globalMatch(message.key); matches.hasNext();) {
        const QRegularExpressionMatch match = matches.next();
        text += QStringView(message.key).mid(last, match.capturedStart() - last);
        const qsizetype index = match.captured(1).toLongLong() - 1;
        text += index >= 0 && index < message.arguments.size() ? message.arguments.at(index) : match.captured();
        last = match.capturedEnd();
    }
    return text + message.key.mid(last);
}

} // namespace

const char* Error::what() const noexcept
{
    // Kept per thread so the pointer stays valid until this thread asks again.
    thread_local std::string text;
    try {
        text = (domain() + QStringLiteral(" ") + QString::number(code()) + QStringLiteral(": ")
                + filled(localizedDescription()))
                   .toStdString();
    } catch (...) {
        text = "sorvan::Error";
    }
    return text.c_str();
}

} // namespace sorvan
