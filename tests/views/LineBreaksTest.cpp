#include "views/LineBreaks.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>

namespace sorvan::views {
namespace {

struct EndCase {
    const char* name;
    QString text;
    QString held;
};

std::ostream& operator<<(std::ostream& out, const EndCase& c)
{
    return out << c.name;
}

class EndHeldTogether : public ::testing::TestWithParam<EndCase> {};

TEST_P(EndHeldTogether, JoinsOnlyTheLastFewCharacters)
{
    const EndCase& c = GetParam();
    EXPECT_EQ(withEndHeldTogether(c.text), c.held);
}

const QString wj = QString(QChar(0x2060));
const QString nbsp = QString(QChar(0x00A0));

INSTANTIATE_TEST_SUITE_P(
    Texts, EndHeldTogether,
    ::testing::Values(
        EndCase{"JapaneseJoinsItsLastFour", QStringLiteral("使用します。"),
                QStringLiteral("使用") + QStringLiteral("し") + wj + QStringLiteral("ま") + wj + QStringLiteral("す")
                    + wj + QStringLiteral("。")},
        EndCase{"ShortLastWordGoesWithThePrevious", QStringLiteral("Change it."),
                QStringLiteral("Change") + nbsp + QStringLiteral("it.")},
        EndCase{"LongLastWordIsLeft", QStringLiteral("Takes effect immediately."),
                QStringLiteral("Takes effect immediately.")},
        EndCase{"OneShortWordAlone", QStringLiteral("OK"), QStringLiteral("OK")},
        EndCase{"OnlyTheLastParagraph", QStringLiteral("First line\nok"), QStringLiteral("First line\nok")},
        // An emoji is two code units: no joiner between its halves.
        EndCase{"SurrogatePairKeptWhole", QStringLiteral("窗口 完成😀"),
                QStringLiteral("窗口 完") + wj + QStringLiteral("成") + wj + QStringLiteral("😀")},
        EndCase{"Empty", QString(), QString()}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace sorvan::views
