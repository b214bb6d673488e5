/*
 * Checks the date text in both directions: formatIsoDate writes an instant as whole-second UTC
 * text ending in Z, and parseIsoDate accepts that form alone. Both answer with an empty optional
 * instead of a result when they cannot convert.
 */
#include "foundation/IsoDate.h"

#include <gtest/gtest.h>

namespace sorvan {
namespace {

QDateTime utc(int year, int month, int day, int hour, int minute, int second, int ms = 0)
{
    return QDateTime(QDate(year, month, day), QTime(hour, minute, second, ms), Qt::UTC);
}

TEST(IsoDate, FormatsTheUtcInstantToTheWholeSecond)
{
    struct Case {
        QDateTime date;
        std::optional<QString> text;
    };
    // Fractions are dropped towards the past, even before 1970. The offset case is 01:30 at
    // +02:00, which is 23:30 on the day before in UTC. Year 10000 does not fit four digits and,
    // like an invalid date, gives no text.
    const Case cases[] = {
        {utc(2024, 3, 9, 14, 5, 0), QStringLiteral("2024-03-09T14:05:00Z")},
        {utc(2024, 3, 9, 14, 5, 0, 999), QStringLiteral("2024-03-09T14:05:00Z")},
        // The second an instant before 1970 falls in, not the one it is nearest to.
        {utc(1969, 12, 31, 23, 59, 59, 500), QStringLiteral("1969-12-31T23:59:59Z")},
        {QDateTime(QDate(2024, 1, 1), QTime(1, 30, 0), Qt::OffsetFromUTC, 2 * 3600),
         QStringLiteral("2023-12-31T23:30:00Z")},
        {utc(1, 1, 1, 0, 0, 0), QStringLiteral("0001-01-01T00:00:00Z")},
        {utc(10000, 1, 1, 0, 0, 0), std::nullopt},
        {QDateTime(), std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(formatIsoDate(c.date), c.text) << c.date.toString(Qt::ISODateWithMs).toStdString();
}

TEST(IsoDate, ReadsOnlyTheWholeSecondUtcForm)
{
    struct Case {
        const char16_t* text;
        std::optional<QDateTime> date;
    };
    // Forms that name a valid instant, such as +00:00 or a zero fraction, are refused too, so an
    // accepted instant has one spelling.
    const Case cases[] = {
        {u"2024-03-09T14:05:00Z", utc(2024, 3, 9, 14, 5, 0)},
        {u"2024-02-29T23:59:59Z", utc(2024, 2, 29, 23, 59, 59)},
        {u"2024-03-09T14:05:00.5Z", std::nullopt},
        {u"2024-03-09T14:05:00.000Z", std::nullopt},
        {u"2024-03-09T14:05:00+02:00", std::nullopt},
        {u"2024-03-09T14:05:00+00:00", std::nullopt},
        {u"2024-03-09t14:05:00z", std::nullopt},
        {u"2024-03-09 14:05:00Z", std::nullopt},
        {u"2023-02-29T00:00:00Z", std::nullopt},
        {u"2024-13-01T00:00:00Z", std::nullopt},
        {u"2024-03-09T24:00:00Z", std::nullopt},
        {u"2024-03-09T23:59:60Z", std::nullopt},
        {u"0000-01-01T00:00:00Z", std::nullopt},
        {u"\uFF12024-03-09T14:05:00Z", std::nullopt}, // a full-width digit
        {u"", std::nullopt},
    };
    for (const Case& c : cases) {
        const std::optional<QDateTime> date = parseIsoDate(QStringView(c.text));
        EXPECT_EQ(date, c.date) << QString::fromUtf16(c.text).toStdString();
        if (date) {
            // QDateTime equality compares instants, so the time spec needs its own check.
            EXPECT_EQ(date->timeSpec(), Qt::UTC);
        }
    }
}

} // namespace
} // namespace sorvan
