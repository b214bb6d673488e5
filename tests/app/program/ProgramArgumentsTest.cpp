/*
 * Checks ProgramArguments::parse against a table of command lines, each with the verbose flag,
 * setup path and remaining arguments expected from it. The rows fix that the program name stays in
 * front, --verbose is taken out, and only the first operand becomes the setup.
 */
#include "app/program/ProgramArguments.h"

#include <gtest/gtest.h>

#include <ostream>

namespace sorvan::test {
namespace {

struct ArgumentsCase {
    // Becomes part of the test's name, so it must be unique and hold only letters, digits or
    // underscores.
    const char* name;
    QStringList arguments;
    bool verbose;
    QString setupPath;
    QStringList passedOn;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// ArgumentsCase.
void PrintTo(const ArgumentsCase& c, std::ostream* os)
{
    *os << c.name;
}

class ProgramArgumentsParse : public ::testing::TestWithParam<ArgumentsCase> {};

TEST_P(ProgramArgumentsParse, TakesTheSetupAndPassesTheRestOn)
{
    const ArgumentsCase& c = GetParam();
    const ProgramArguments parsed = ProgramArguments::parse(c.arguments);
    EXPECT_EQ(parsed.verbose, c.verbose);
    EXPECT_EQ(parsed.setupPath, c.setupPath);
    EXPECT_EQ(parsed.passedOn, c.passedOn);
}

const QString sorvan = QStringLiteral("sorvan");
const QString demo = QStringLiteral("--workspace-demo");
const QString verbose = QStringLiteral("--verbose");
const QString setup = QStringLiteral("/setups/two.json");

// In VerboseAnywhere the flag stands between the demo option and the path: verbose is true, the
// path is still found, and only the name and the demo option are passed on.
INSTANTIATE_TEST_SUITE_P(
    Program, ProgramArgumentsParse,
    ::testing::Values(ArgumentsCase{"NameAlone", {sorvan}, false, {}, {sorvan}},
                      ArgumentsCase{"SetupThenDemo", {sorvan, setup, demo}, false, setup, {sorvan, demo}},
                      ArgumentsCase{"DemoWithoutSetup", {sorvan, demo}, false, {}, {sorvan, demo}},
                      ArgumentsCase{"VerboseAnywhere", {sorvan, demo, verbose, setup}, true, setup, {sorvan, demo}},
                      ArgumentsCase{"OnlyTheFirstOperandIsTheSetup", {sorvan, setup, QStringLiteral("more")}, false,
                                    setup, {sorvan, QStringLiteral("more")}}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace sorvan::test
