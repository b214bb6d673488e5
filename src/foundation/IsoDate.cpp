/*
 * Converts between QDateTime and one fixed 20-character UTC text. Parsing works in stages that
 * rely on each other: the length check makes the fixed indexes valid, the separators and digits
 * are checked next, and the calendar comes last. Both directions report failure as nullopt.
 */
#include "foundation/IsoDate.h"

#include <QDate>
#include <QTime>

namespace sorvan {

namespace {

constexpr qsizetype isoDateLength = 20; // yyyy-MM-ddTHH:mm:ssZ

// The decimal value of `count` ASCII digits at `start`, or -1 when any is no digit.
int digitsAt(QStringView text, qsizetype start, qsizetype count)
{
    // The caller guarantees that the range lies inside the text. "2024" builds up as 2, 20, 202,
    // 2024.
    int value = 0;
    for (qsizetype i = start; i < start + count; ++i) {
        const char16_t c = text[i].unicode();
        if (c < u'0' || c > u'9')
            return -1;
        value = value * 10 + (c - u'0');
    }
    return value;
}

} // namespace

std::optional<QString> formatIsoDate(const QDateTime& date)
{
    if (!date.isValid())
        return std::nullopt;
    const QDateTime utc = date.toUTC();
    const QDate day = utc.date();
    const QTime time = utc.time();
    // Checked on the UTC day: 9999-12-31T23:30 at -01:00 falls in year 10000 and is refused.
    if (day.year() < 1 || day.year() > 9999)
        return std::nullopt;
    return QString::asprintf("%04d-%02d-%02dT%02d:%02d:%02dZ", day.year(), day.month(), day.day(), time.hour(),
                             time.minute(), time.second());
}

std::optional<QDateTime> parseIsoDate(QStringView text)
{
    if (text.size() != isoDateLength)
        return std::nullopt;
    if (text[4] != u'-' || text[7] != u'-' || text[10] != u'T' || text[13] != u':' || text[16] != u':'
        || text[19] != u'Z')
        return std::nullopt;
    const int year = digitsAt(text, 0, 4);
    const int month = digitsAt(text, 5, 2);
    const int day = digitsAt(text, 8, 2);
    const int hour = digitsAt(text, 11, 2);
    const int minute = digitsAt(text, 14, 2);
    const int second = digitsAt(text, 17, 2);
    // The year test catches both the -1 of a bad digit and "0000"; a month or day of 0 passes here
    // and fails as an invalid QDate.
    if (year < 1 || month < 0 || day < 0 || hour < 0 || minute < 0 || second < 0)
        return std::nullopt;
    // QDate and QTime refuse a 30 February, an hour 24 and a leap second 60.
    const QDate date(year, month, day);
    const QTime time(hour, minute, second);
    if (!date.isValid() || !time.isValid())
        return std::nullopt;
    return QDateTime(date, time, Qt::UTC);
}

} // namespace sorvan
