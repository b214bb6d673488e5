// The folders a path leads through, top down, as the makings and checks of a home's folders
// walk them.
#include "foundation/PathFolders.h"

#include <gtest/gtest.h>

#include <QDir>

#include <ostream>
#include <string>

namespace sorvan {
namespace {

struct FoldersCase {
    const char* name;
    QString path;
    // Relative to the folder the test runs in when `fromHere`.
    QStringList expected;
    bool fromHere = false;
};

// GoogleTest finds this overload and prints the case's name in a failure instead of the raw bytes
// of the struct.
void PrintTo(const FoldersCase& c, std::ostream* out)
{
    *out << c.name;
}

class PathFolders : public ::testing::TestWithParam<FoldersCase> {};

TEST_P(PathFolders, AreEachFolderFromTheTopDown)
{
    QStringList expected = GetParam().expected;
    if (GetParam().fromHere) {
        const QString here = QDir::currentPath();
        // The folders above come from the function under test, so this case checks how a relative
        // path joins the current folder, while the absolute cases check the splitting. Run in
        // /build, it expects /build, /build/home and /build/home/Library.
        QStringList above = foldersDownTo(here);
        for (QString& folder : expected)
            folder = here + QLatin1Char('/') + folder;
        expected = above + expected;
    }
    EXPECT_EQ(foldersDownTo(GetParam().path), expected);
}

// In the second case the empty part and the dot vanish and "x/.." cancels out, so the result
// equals that of the plain path.
INSTANTIATE_TEST_SUITE_P(
    Paths, PathFolders,
    ::testing::Values(
        FoldersCase{"Absolute", QStringLiteral("/home/ann/Library"),
                    {QStringLiteral("/home"), QStringLiteral("/home/ann"), QStringLiteral("/home/ann/Library")}},
        FoldersCase{"WithDoubleSlashesDotsAndATrailingSlash", QStringLiteral("/home//ann/./x/../Library/"),
                    {QStringLiteral("/home"), QStringLiteral("/home/ann"), QStringLiteral("/home/ann/Library")}},
        FoldersCase{"TheRoot", QStringLiteral("/"), {QStringLiteral("/")}},
        FoldersCase{"Relative", QStringLiteral("home/Library"),
                    {QStringLiteral("home"), QStringLiteral("home/Library")}, true}),
    [](const ::testing::TestParamInfo<FoldersCase>& info) { return std::string(info.param.name); });

} // namespace
} // namespace sorvan
