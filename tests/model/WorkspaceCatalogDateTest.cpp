/*
 * Checks that catalog dates are cut to whole seconds, so that a date in memory equals the one read
 * back from its JSON text, and that the clock's current time gets the same cut.
 */
#include "foundation/Json.h"
#include "foundation/VirtualClock.h"
#include "model/WorkspaceCatalogDate.h"

#include <QTimeZone>

#include <gtest/gtest.h>

namespace sorvan {
namespace {

// A catalog date must survive the file unchanged: written and read back, it is equal.
TEST(CatalogDate, EqualsItsOwnFileFormAndKeepsTheSecondItFallsIn)
{
    const QDateTime utc2024(QDate(2024, 3, 9), QTime(14, 5, 7, 999), QTimeZone::utc());
    // This instant lies half a second before the epoch. Cutting toward zero would move it forward
    // to midnight and break the check that the date is not later than the instant; it has to
    // become 23:59:59.
    const QDateTime before1970(QDate(1969, 12, 31), QTime(23, 59, 59, 500), QTimeZone::utc());
    const QDateTime offset(QDate(2024, 3, 9), QTime(22, 5, 7, 250), QTimeZone(8 * 3600));
    for (const QDateTime& instant : {utc2024, before1970, offset}) {
        const QDateTime date = catalogDate(instant);
        const json::Value text = json::date(date);
        EXPECT_EQ(json::Decoder(text).date(), date) << text.dump();
        // The JSON writer drops the fraction by itself too, so an uncut instant gives the same
        // text.
        EXPECT_EQ(json::date(instant), text);
        EXPECT_LE(date, instant);
        EXPECT_GT(date.addSecs(1), instant);
    }
}

TEST(CatalogDate, NowIsTheClocksTimeInWholeSeconds)
{
    const VirtualClock clock(QDateTime(QDate(2024, 5, 1), QTime(9, 0, 0, 750), QTimeZone::utc()));
    EXPECT_EQ(catalogNow(clock), QDateTime(QDate(2024, 5, 1), QTime(9, 0, 0), QTimeZone::utc()));
}

} // namespace
} // namespace sorvan
