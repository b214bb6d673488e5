/*
 * Turns the bytes of a string table into entries, or into an error with a line and a reason. The
 * bytes are decoded as UTF-8 first, then a recursive-descent parser walks the text once, reading
 * key, equals sign, value and semicolon until the text ends. Its helpers share one position and
 * line counter, and report failure by storing the error and returning false or an empty optional,
 * which the parsing loop answers by returning that error. Lenient readings don't stop the parse;
 * their lines are collected in the table.
 */
#include "localisation/StringsFile.h"

#include <QHash>
#include <QStringDecoder>

#include <algorithm>
#include <optional>

namespace sorvan::L10n {
namespace {

// Good for one parse: the position only moves forward, and a successful parse moves the table out.
class Parser {
public:
    explicit Parser(QString text) : text_(std::move(text)) {}

    std::variant<StringsTable, StringsFileError> parse()
    {
        QHash<QString, std::size_t> positions; // key -> index in table_.entries
        while (true) {
            // The text may end only here, between entries. An empty text or one with nothing but
            // comments therefore gives an empty table, while an end inside an entry is an error.
            if (!skipSpaceAndComments())
                return error_;
            if (atEnd())
                return std::move(table_);
            // Kept now because the entry may run over several lines; a repeated key is reported
            // where its entry begins.
            const qsizetype entryLine = line_;
            auto key = quotedString();
            if (!key)
                return error_;
            if (!expect(u'=') || !skipSpaceAndComments())
                return error_;
            auto value = quotedString();
            if (!value)
                return error_;
            if (!expect(u';'))
                return error_;
            // A repeated key overwrites the value in place, so the entry keeps the position of its
            // first appearance and the stored indexes stay valid.
            if (const auto found = positions.constFind(*key); found != positions.constEnd()) {
                table_.entries[*found].value = std::move(*value);
                table_.repeatedKeyLines.push_back(entryLine);
                continue;
            }
            // Must come before the append: the size is still the new entry's index, and the key
            // has not been moved away yet.
            positions.insert(*key, table_.entries.size());
            table_.entries.push_back({std::move(*key), std::move(*value)});
        }
    }

private:
    bool atEnd() const { return position_ >= text_.size(); }
    // Past the end this gives a null character, which matches no syntax character, so looking
    // ahead needs no bounds check. The text itself may hold a null character, so the end is
    // recognised by atEnd() alone.
    QChar peek(qsizetype offset = 0) const
    {
        return position_ + offset < text_.size() ? text_[position_ + offset] : QChar();
    }
    // Precondition: not at the end. Characters that may be line feeds have to be consumed here, or
    // the line count falls behind.
    QChar take()
    {
        const QChar character = text_[position_++];
        if (character == u'\n')
            ++line_;
        return character;
    }
    // Records the current line, so a caller that wants an earlier line reported sets line_ back
    // first. Returns false so that a bool helper can fail in one statement.
    bool fail(const QString& reason)
    {
        error_ = StringsFileError{line_, reason};
        return false;
    }

    // Stops at the first character that is neither space nor comment, or at the end; both count as
    // success. False means only an unterminated block comment. A lone slash is left for the caller
    // to refuse.
    bool skipSpaceAndComments()
    {
        while (!atEnd()) {
            if (peek().isSpace()) {
                take();
            } else if (peek() == u'/' && peek(1) == u'/') {
                while (!atEnd() && peek() != u'\n')
                    take();
            } else if (peek() == u'/' && peek(1) == u'*') {
                const qsizetype startLine = line_;
                take();
                take();
                while (!(peek() == u'*' && peek(1) == u'/')) {
                    if (atEnd()) {
                        // Reports the line where the comment opened, as the end of the text says
                        // little about where the mistake is.
                        line_ = startLine;
                        return fail(QStringLiteral("unterminated comment"));
                    }
                    take();
                }
                take();
                take();
            } else {
                return true;
            }
        }
        return true;
    }

    // Space and comments may stand before the expected character; those after it are left to the
    // next step.
    bool expect(QChar expected)
    {
        if (!skipSpaceAndComments())
            return false;
        if (atEnd() || peek() != expected)
            return fail(QStringLiteral("expected '%1'").arg(expected));
        take();
        return true;
    }

    // The four hex digits after \u, taken only when all four are there.
    std::optional<char16_t> hexUnit()
    {
        // Built from the left, 16 times the value so far plus the digit: "00e9" goes 0, 0, 14,
        // 233.
        char16_t unit = 0;
        for (int index = 0; index < 4; ++index) {
            const char16_t character = peek(index).unicode();
            int digit = 0;
            if (character >= u'0' && character <= u'9')
                digit = character - u'0';
            else if (character >= u'a' && character <= u'f')
                digit = character - u'a' + 10;
            else if (character >= u'A' && character <= u'F')
                digit = character - u'A' + 10;
            else
                return std::nullopt;
            unit = static_cast<char16_t>(unit * 16 + digit);
        }
        position_ += 4;
        return unit;
    }

    void noteLenientEscape(qsizetype line)
    {
        auto& lines = table_.unknownEscapeLines;
        const auto position = std::lower_bound(lines.begin(), lines.end(), line);
        if (position == lines.end() || *position != line)
            lines.insert(position, line);
    }

    // Expects to stand on the opening quote, with space already skipped, and leaves the position
    // behind the closing one. Raw line feeds inside the quotes belong to the text.
    std::optional<QString> quotedString()
    {
        if (atEnd() || peek() != u'"') {
            fail(QStringLiteral("expected a quoted string"));
            return std::nullopt;
        }
        const qsizetype startLine = line_;
        take();
        QString result;
        while (true) {
            if (atEnd()) {
                line_ = startLine;
                fail(QStringLiteral("unterminated string"));
                return std::nullopt;
            }
            const QChar character = take();
            if (character == u'"')
                break;
            if (character != u'\\') {
                result += character;
                continue;
            }
            if (atEnd()) {
                line_ = startLine;
                fail(QStringLiteral("unterminated string"));
                return std::nullopt;
            }
            // Read before the escaped character is taken, because a backslash may stand before a
            // line feed, which would advance the count.
            const qsizetype escapeLine = line_;
            const QChar escaped = take();
            switch (escaped.unicode()) {
            case u'"': result += u'"'; break;
            case u'\\': result += u'\\'; break;
            case u'\'': result += u'\''; break;
            case u'n': result += u'\n'; break;
            case u'r': result += u'\r'; break;
            case u't': result += u'\t'; break;
            case u'0': result += QChar(u'\0'); break;
            case u'u':
            case u'U': {
                if (const auto unit = hexUnit()) {
                    result += QChar(*unit);
                } else {
                    result += escaped;
                    noteLenientEscape(escapeLine);
                }
                break;
            }
            default:
                result += escaped;
                noteLenientEscape(escapeLine);
                break;
            }
        }
        if (replaceLoneSurrogates(result))
            noteLenientEscape(startLine);
        return result;
    }

    // Only a \u escape can leave a lone surrogate (decoding UTF-8 never does); no valid text
    // holds one, so it becomes the replacement character. True when one was replaced.
    static bool replaceLoneSurrogates(QString& text)
    {
        bool replaced = false;
        for (qsizetype index = 0; index < text.size(); ++index) {
            const QChar character = text[index];
            if (character.isHighSurrogate() && index + 1 < text.size() && text[index + 1].isLowSurrogate()) {
                // Steps over the low half too; otherwise the next round would take it for a lone
                // surrogate.
                ++index;
            } else if (character.isSurrogate()) {
                text[index] = QChar::ReplacementCharacter;
                replaced = true;
            }
        }
        return replaced;
    }

    QString text_;
    qsizetype position_ = 0;
    qsizetype line_ = 1;
    StringsFileError error_;
    StringsTable table_;
};

} // namespace

std::variant<StringsTable, StringsFileError> parseStringsFile(QByteArrayView bytes)
{
    // Stateless makes a sequence cut off at the end of the bytes an error instead of something
    // kept for a later call. Storing the result as a QString runs the conversion here, which the
    // error check below relies on.
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = decoder.decode(bytes);
    if (decoder.hasError())
        return StringsFileError{0, QStringLiteral("not valid UTF-8")};
    // The parser does not count a byte-order mark as space and would refuse it where the first key
    // should start.
    if (text.startsWith(QChar(0xFEFF)))
        text.remove(0, 1);
    return Parser(std::move(text)).parse();
}

} // namespace sorvan::L10n
