#include "localisation/StringsFile.h"

#include <QSet>
#include <QStringDecoder>

#include <optional>

namespace sorvan::L10n {
namespace {

class Parser {
public:
    explicit Parser(QString text) : text_(std::move(text)) {}

    std::variant<std::vector<StringsEntry>, StringsFileError> parse()
    {
        std::vector<StringsEntry> entries;
        QSet<QString> keys;
        while (true) {
            if (!skipSpaceAndComments())
                return error_;
            if (atEnd())
                return entries;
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
            if (keys.contains(*key))
                return StringsFileError{entryLine, QStringLiteral("repeated key")};
            keys.insert(*key);
            entries.push_back({std::move(*key), std::move(*value)});
        }
    }

private:
    bool atEnd() const { return position_ >= text_.size(); }
    QChar peek(qsizetype offset = 0) const
    {
        return position_ + offset < text_.size() ? text_[position_ + offset] : QChar();
    }
    QChar take()
    {
        const QChar character = text_[position_++];
        if (character == u'\n')
            ++line_;
        return character;
    }
    bool fail(const QString& reason)
    {
        error_ = StringsFileError{line_, reason};
        return false;
    }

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

    bool expect(QChar expected)
    {
        if (!skipSpaceAndComments())
            return false;
        if (atEnd() || peek() != expected)
            return fail(QStringLiteral("expected '%1'").arg(expected));
        take();
        return true;
    }

    std::optional<char16_t> hexUnit()
    {
        char16_t unit = 0;
        for (int index = 0; index < 4; ++index) {
            if (atEnd())
                return std::nullopt;
            const char16_t character = take().unicode();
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
        return unit;
    }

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
                fail(QStringLiteral("unterminated string"));
                return std::nullopt;
            }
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
                const auto unit = hexUnit();
                if (!unit) {
                    fail(QStringLiteral("bad \\u escape"));
                    return std::nullopt;
                }
                result += QChar(*unit);
                break;
            }
            default:
                fail(QStringLiteral("unknown escape \\%1").arg(escaped));
                return std::nullopt;
            }
        }
        if (!isWellFormed(result)) {
            line_ = startLine;
            fail(QStringLiteral("unpaired surrogate"));
            return std::nullopt;
        }
        return result;
    }

    static bool isWellFormed(const QString& text)
    {
        for (qsizetype index = 0; index < text.size(); ++index) {
            const QChar character = text[index];
            if (character.isHighSurrogate()) {
                if (index + 1 >= text.size() || !text[index + 1].isLowSurrogate())
                    return false;
                ++index;
            } else if (character.isLowSurrogate()) {
                return false;
            }
        }
        return true;
    }

    QString text_;
    qsizetype position_ = 0;
    qsizetype line_ = 1;
    StringsFileError error_;
};

} // namespace

std::variant<std::vector<StringsEntry>, StringsFileError> parseStringsFile(QByteArrayView bytes)
{
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = decoder.decode(bytes);
    if (decoder.hasError())
        return StringsFileError{0, QStringLiteral("not valid UTF-8")};
    if (text.startsWith(QChar(0xFEFF)))
        text.remove(0, 1);
    return Parser(std::move(text)).parse();
}

} // namespace sorvan::L10n
