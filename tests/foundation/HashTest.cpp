#include "foundation/Hash.h"

#include <gtest/gtest.h>

#include <unordered_set>

namespace sorvan {
namespace {

// A record as the model writes them: canonical text equality, hash over the same fields.
struct Application {
    QString rawValue;
    QString title;
    std::optional<QDateTime> launchDate;

    friend bool operator==(const Application& a, const Application& b)
    {
        return canonicallyEqual(a.rawValue, b.rawValue) && canonicallyEqual(a.title, b.title)
            && a.launchDate == b.launchDate;
    }
    friend std::size_t hashValue(const Application& a)
    {
        return Hasher().combine(a.rawValue).combine(a.title).combine(a.launchDate).finalize();
    }
};

TEST(Hash, EqualRecordsHashEqualSoSetsKeepOne)
{
    const QDateTime launch = QDateTime::fromSecsSinceEpoch(1'700'000'000, Qt::UTC);
    std::unordered_set<Application, Hash> set;
    set.insert({QStringLiteral("com.example.cafe"), QString::fromUtf16(u"Caf\u00E9"), launch});
    // The same application: decomposed title, launch date given in another time zone.
    set.insert({QStringLiteral("com.example.cafe"), QString::fromUtf16(u"Cafe\u0301"),
                launch.toOffsetFromUtc(8 * 3600)});
    EXPECT_EQ(set.size(), 1u);
    // Without a launch date it is another identity.
    set.insert({QStringLiteral("com.example.cafe"), QString::fromUtf16(u"Caf\u00E9"), std::nullopt});
    EXPECT_EQ(set.size(), 2u);
}

TEST(Hash, OrderAndPresenceAreFed)
{
    EXPECT_NE(Hasher().combine(1).combine(2).finalize(), Hasher().combine(2).combine(1).finalize());
    EXPECT_NE(hashValue(std::optional<int>()), hashValue(std::optional<int>(0)));
    EXPECT_NE(hashValue(std::vector<int>{}), hashValue(std::vector<int>{0}));
    using Case = std::variant<std::int32_t, std::uint32_t>;
    EXPECT_NE(hashValue(Case(std::int32_t{1})), hashValue(Case(std::uint32_t{1})));
    EXPECT_NE(hashCombine(0, 1), hashCombine(0, 2));
}

TEST(Hash, DoublesThatCompareEqualHashEqual)
{
    EXPECT_EQ(hashValue(0.0), hashValue(-0.0));
    EXPECT_NE(hashValue(1.0), hashValue(-1.0));
}

} // namespace
} // namespace sorvan
