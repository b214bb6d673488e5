/*
 * Checks how the stored "windowPreviewEnabled" value becomes a yes or no. Each case starts with
 * empty in-memory defaults, stores at most one value and reads it back through
 * windowPreviewEnabled. Only a value understood as false turns the preview off; an absent or
 * unusable one leaves it on.
 */
#include "app/settings/WindowPreviewPreference.h"
#include "platform/InMemoryUserDefaults.h"

#include <gtest/gtest.h>

#include <QVariantList>

#include <limits>
#include <optional>
#include <ostream>

namespace sorvan::test {
namespace {

struct PreferenceCase {
    const char* name;
    // With no value, the key is never written, which is not the same as storing an invalid
    // QVariant.
    std::optional<QVariant> stored;
    bool enabled;
};

void PrintTo(const PreferenceCase& c, std::ostream* os) { *os << c.name; }

class WindowPreviewPreference : public ::testing::TestWithParam<PreferenceCase> {};

TEST_P(WindowPreviewPreference, ReadsTheStoredBooleanAndTrueOtherwise)
{
    platform::InMemoryUserDefaults defaults;
    if (GetParam().stored)
        defaults.set(QStringLiteral("windowPreviewEnabled"), *GetParam().stored);
    EXPECT_EQ(windowPreviewEnabled(defaults), GetParam().enabled);
}

// The false cases are the boolean, the number 0 and the text "false". The text "no" is not read as
// false, and a list holding false is not unwrapped. QVariant::toBool alone would give false for
// that list, so it cannot replace the reading tested here.
INSTANTIATE_TEST_SUITE_P(
    StoredValues, WindowPreviewPreference,
    ::testing::Values(PreferenceCase{"Absent", std::nullopt, true},
                      PreferenceCase{"False", QVariant(false), false},
                      PreferenceCase{"True", QVariant(true), true},
                      PreferenceCase{"ZeroNumber", QVariant(0), false},
                      PreferenceCase{"OneNumber", QVariant(1), true},
                      PreferenceCase{"NaN", QVariant(std::numeric_limits<double>::quiet_NaN()), true},
                      PreferenceCase{"OtherText", QVariant(QStringLiteral("no")), true},
                      PreferenceCase{"SettingsFileFalse", QVariant(QStringLiteral("false")), false},
                      PreferenceCase{"SettingsFileTrue", QVariant(QStringLiteral("true")), true},
                      PreferenceCase{"List", QVariant(QVariantList{false}), true}),
    [](const ::testing::TestParamInfo<PreferenceCase>& info) { return std::string(info.param.name); });

} // namespace
} // namespace sorvan::test
