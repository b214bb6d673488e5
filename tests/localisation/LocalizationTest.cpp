/*
 * Checks that a Localization tells its observers about real changes of language only. The observer
 * appends to a vector, so the final comparison covers both the number of announcements and their
 * order. The token is held until the end of the test.
 */
#include "localisation/Localization.h"

#include <gtest/gtest.h>

#include <vector>

namespace sorvan {
namespace {

TEST(Localization, AnnouncesEachChangeOfTheLanguageInEffectOnceAndTakesNoSystemChoice)
{
    Localization localization(AppLanguage::japanese);
    std::vector<AppLanguage> observed;
    const ObservationToken token = localization.observeResolved([&](AppLanguage language) { observed.push_back(language); });

    EXPECT_TRUE(localization.setResolved(AppLanguage::german));
    EXPECT_FALSE(localization.setResolved(AppLanguage::german));
    EXPECT_FALSE(localization.setResolved(AppLanguage::system)) << "a choice, not a language";
    EXPECT_EQ(localization.resolved(), AppLanguage::german);
    EXPECT_TRUE(localization.setResolved(AppLanguage::japanese));

    EXPECT_EQ(observed, (std::vector{AppLanguage::german, AppLanguage::japanese}));
    // Constructing with the system choice gives English, whereas setResolved refuses that choice
    // and keeps the language in effect.
    EXPECT_EQ(Localization(AppLanguage::system).resolved(), AppLanguage::english);
}

} // namespace
} // namespace sorvan
