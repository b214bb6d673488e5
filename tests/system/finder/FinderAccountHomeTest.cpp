/*
 * Resolves an account's home directory through a reader shaped like getpwuid_r and checks the
 * buffer growth, the size cap, the failures and the logged text. A scripted reader takes the place
 * of the account database and records each buffer size it is offered, while LogCapture collects
 * the log lines for comparison. The last test uses the real account and the value kept for the
 * process.
 */
#include "system/finder/FinderAccountHome.h"

#include "foundation/LogCapture.h"
#include "foundation/LogCategories.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <unistd.h>

namespace sorvan {
namespace {

// Answers ERANGE until the buffer reaches `fitsAt`, then the record with `home`.
struct GrowingRecord {
    std::size_t fitsAt;
    std::optional<QString> home;
    // The tests pass the reader through std::ref, so these entries land in their own object and
    // not in a copy.
    std::vector<std::size_t> sizes;
    AccountRecordRead operator()(std::vector<char>& buffer)
    {
        sizes.push_back(buffer.size());
        if (buffer.size() < fitsAt)
            return {ERANGE, std::nullopt};
        return {0, home};
    }
};

TEST(FinderAccountHome, DoublesTheBufferUntilTheRecordFitsAndKeepsThePathPrivate)
{
    LogCapture log;
    // A size hint of -1 is no usable size, so reading starts at 4096. The trailing "/./" is
    // cleaned from the result.
    GrowingRecord record{16384, QStringLiteral("/home/ana/./"), {}};
    EXPECT_EQ(resolveAccountHome(std::ref(record), -1), QStringLiteral("/home/ana"));
    EXPECT_EQ(record.sizes, (std::vector<std::size_t>{4096, 8192, 16384}));
    EXPECT_EQ(log.texts(lcLocationIcon()), QStringList{QStringLiteral("Resolved Finder account home=<private>")});
}

TEST(FinderAccountHome, StopsGrowingAtTheCapAndReportsTheError)
{
    LogCapture log;
    // The record would fit only at twice the cap, so every read answers ERANGE and the last one
    // uses exactly the cap.
    GrowingRecord record{accountRecordBufferCap * 2, QStringLiteral("/home/ana"), {}};
    EXPECT_EQ(resolveAccountHome(std::ref(record), 8192), std::nullopt);
    EXPECT_EQ(record.sizes.back(), accountRecordBufferCap);
    EXPECT_EQ(record.sizes.size(), 8u); // 8 KiB doubled up to 1 MiB
    EXPECT_EQ(log.texts(lcLocationIcon()),
              QStringList{QStringLiteral("Account home lookup failed: NSPOSIXErrorDomain (%1): getpwuid_r: %2")
                              .arg(ERANGE)
                              .arg(QString::fromLocal8Bit(std::strerror(ERANGE)))});
}

TEST(FinderAccountHome, ARecordWithoutAHomeIsNone)
{
    LogCapture log;
    // The read succeeds at once, yet the home is an empty string inside a filled optional. That
    // counts as a failure too.
    GrowingRecord record{0, QString(), {}};
    EXPECT_EQ(resolveAccountHome(std::ref(record), 0), std::nullopt);
    EXPECT_EQ(log.texts(lcLocationIcon()),
              QStringList{QStringLiteral("Account home lookup failed: Sorvan.LocationIcon (1): "
                                         "getpwuid_r returned no home directory for uid=%1")
                              .arg(getuid())});
}

TEST(FinderAccountHome, IsLookedUpOncePerProcess)
{
    const std::optional<QString>& first = finderAccountHome();
    // Capturing starts after the first call, so whatever that call logged is not counted against
    // the second.
    LogCapture log;
    const std::optional<QString>& again = finderAccountHome();
    // Equal addresses show that both calls return the same stored object, not two equal results.
    EXPECT_EQ(&again, &first);
    EXPECT_TRUE(log.texts(lcLocationIcon()).isEmpty());
    EXPECT_EQ(first, resolveFinderAccountHome());
}

} // namespace
} // namespace sorvan
