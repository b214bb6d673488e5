// A setup whose home is a file: the program ends before it writes anything, with one line that
// says the home is a file, not a folder, and what to do.
#include "SorvanProcess.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>

#include <gmock/gmock.h>

#include <csignal>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

namespace sorvan::test {
namespace {

struct HomeFileCase {
    const char* name;
    const char* language;
    // What the line says, in that language: the home is a file, and what to do.
    const char* isAFile;
    const char* whatToDo;
};

void PrintTo(const HomeFileCase& c, std::ostream* out)
{
    *out << c.name;
}

class AHomeThatIsAFile : public ::testing::TestWithParam<HomeFileCase> {};

TEST_P(AHomeThatIsAFile, EndsTheStartWithOneLineThatSaysSo)
{
    QTemporaryDir folder;
    const QString home = folder.filePath(QStringLiteral("home"));
    QFile file(home);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("not a folder");
    file.close();

    QFile defaults(SorvanProcess::defaultSetupPath());
    ASSERT_TRUE(defaults.open(QIODevice::ReadOnly));
    QJsonObject setup = QJsonDocument::fromJson(defaults.readAll()).object();
    setup.insert(QStringLiteral("home"), home);
    setup.insert(QStringLiteral("preferredLanguages"), QJsonArray{QString::fromUtf8(GetParam().language)});
    const QString setupPath = folder.filePath(QStringLiteral("setup.json"));
    QFile setupFile(setupPath);
    ASSERT_TRUE(setupFile.open(QIODevice::WriteOnly));
    setupFile.write(QJsonDocument(setup).toJson());
    setupFile.close();

    SorvanProcess program({"QT_QPA_PLATFORM=offscreen"}, {}, setupPath);
    // Signal 0 only waits: the program ends on its own.
    const std::optional<int> status = program.endWith(0);
    ASSERT_TRUE(status.has_value()) << program.tail().toStdString();
    EXPECT_EQ(*status, 1);
    // Every log line shows here (--verbose); of the program's own words, one line.
    QStringList said;
    for (const QString& line : program.lines()) {
        if (line.startsWith(QStringLiteral("sorvan: ")))
            said.append(line);
    }
    ASSERT_EQ(said.size(), 1) << program.tail().toStdString();
    EXPECT_THAT(said.front().toStdString(),
                ::testing::AllOf(::testing::HasSubstr(QDir::toNativeSeparators(home).toStdString()),
                                 ::testing::HasSubstr(GetParam().isAFile), ::testing::HasSubstr(GetParam().whatToDo)));
    QFile after(home);
    ASSERT_TRUE(after.open(QIODevice::ReadOnly));
    EXPECT_EQ(after.readAll(), QByteArray("not a folder")) << "the file is left as it was";
}

INSTANTIATE_TEST_SUITE_P(
    Languages, AHomeThatIsAFile,
    ::testing::Values(HomeFileCase{"English", "en", "is a file, not a folder", "Set “home” in the setup file to a folder"},
                      HomeFileCase{"German", "de", "ist eine Datei, kein Ordner", "einen Ordner für Sorvan an"},
                      HomeFileCase{"SimplifiedChinese", "zh-Hans", "是一个文件，不是文件夹", "指定一个文件夹"}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace sorvan::test
