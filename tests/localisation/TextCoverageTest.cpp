#include "localisation/AppLanguage.h"
#include "localisation/StringsFile.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QRegularExpression>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <map>
#include <set>
#include <vector>

extern char** environ;

namespace sorvan::L10n {
namespace {

// Every table but Simplified Chinese's must hold every key the code looks up: a key without
// an entry shows the Simplified Chinese key itself to a reader of another language.
bool needsEveryKey(AppLanguage language)
{
    return language != AppLanguage::simplifiedChinese;
}

std::vector<AppLanguage> tableLanguages()
{
    std::vector<AppLanguage> languages;
    for (const auto language : allAppLanguages) {
        if (language != AppLanguage::system)
            languages.push_back(language);
    }
    return languages;
}

QString resourcesDirectory()
{
    return qEnvironmentVariable("SORVAN_RESOURCES_DIR");
}

// Runs the key extractor; empty when it succeeded, else what went wrong with what it said.
// Started with posix_spawn rather than QProcess: ThreadSanitizer's runtime cannot follow the
// vfork-style clone QProcess starts a child with and aborts, so these tests could not run there.
QString runExtractor()
{
    const QByteArray english = (resourcesDirectory() + QStringLiteral("/en.lproj/Localizable.strings")).toLocal8Bit();
    std::vector<QByteArray> arguments{SORVAN_PYTHON, SORVAN_TEXT_KEYS_SCRIPT, "--english", english, "--output",
                                      SORVAN_TEXT_KEYS_OUTPUT};
    std::vector<char*> argv;
    for (auto& argument : arguments)
        argv.push_back(argument.data());
    argv.push_back(nullptr);

    int said[2];
    if (pipe(said) != 0)
        return QStringLiteral("cannot make a pipe: ") + QString::fromLocal8Bit(std::strerror(errno));
    // Only the copies on the child's output and error stay open across its exec.
    fcntl(said[0], F_SETFD, FD_CLOEXEC);
    fcntl(said[1], F_SETFD, FD_CLOEXEC);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, said[1], STDOUT_FILENO);
    posix_spawn_file_actions_adddup2(&actions, said[1], STDERR_FILENO);
    pid_t child = 0;
    const int spawned = posix_spawn(&child, argv.front(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    close(said[1]);
    if (spawned != 0) {
        close(said[0]);
        return QStringLiteral("cannot start scripts/text-keys: ") + QString::fromLocal8Bit(std::strerror(spawned));
    }

    // Read to the end before waiting, so a talkative extractor never blocks on a full pipe.
    QByteArray messages;
    char buffer[4096];
    for (;;) {
        const ssize_t read = ::read(said[0], buffer, sizeof buffer);
        if (read > 0)
            messages.append(buffer, read);
        else if (read == 0 || errno != EINTR)
            break;
    }
    close(said[0]);
    int status = 0;
    pid_t waited = 0;
    do {
        waited = waitpid(child, &status, 0);
    } while (waited == -1 && errno == EINTR);
    if (waited == -1)
        return QStringLiteral("lost scripts/text-keys: ") + QString::fromLocal8Bit(std::strerror(errno));
    if (WIFEXITED(status) && WEXITSTATUS(status) == 0)
        return {};
    return QStringLiteral("scripts/text-keys failed: ") + QString::fromUtf8(messages);
}

// The keys the code looks up, as the extractor lists them today; it also leaves the list with
// the English texts where translators find it.
class UsedKeys {
public:
    static const UsedKeys& shared()
    {
        static const UsedKeys keys;
        return keys;
    }
    const std::set<QString>& keys() const { return keys_; }
    const QString& failure() const { return failure_; }

private:
    UsedKeys()
    {
        failure_ = runExtractor();
        if (!failure_.isEmpty())
            return;
        QFile list(QStringLiteral(SORVAN_TEXT_KEYS_OUTPUT));
        if (!list.open(QIODevice::ReadOnly)) {
            failure_ = QStringLiteral("cannot read ") + list.fileName();
            return;
        }
        const auto parsed = parseStringsFile(list.readAll());
        if (const auto* error = std::get_if<StringsFileError>(&parsed)) {
            failure_ = QStringLiteral("the key list does not parse at line %1: %2").arg(error->line).arg(error->reason);
            return;
        }
        for (const auto& entry : std::get<StringsTable>(parsed).entries)
            keys_.insert(entry.key);
    }

    std::set<QString> keys_;
    QString failure_;
};

// The numbers of the positional placeholders in a text, and whether it holds a plain "%@".
struct Placeholders {
    std::set<int> numbers;
    bool plain = false;
};

Placeholders placeholders(const QString& text)
{
    static const QRegularExpression numbered(QStringLiteral("%([1-9][0-9]*)\\$@"));
    Placeholders found;
    for (const auto& match : numbered.globalMatch(text))
        found.numbers.insert(match.captured(1).toInt());
    found.plain = text.contains(QStringLiteral("%@"));
    return found;
}

QString numbersText(const std::set<int>& numbers)
{
    QStringList parts;
    for (const int number : numbers)
        parts << QStringLiteral("%%1$@").arg(number);
    return parts.isEmpty() ? QStringLiteral("none") : parts.join(QStringLiteral(" "));
}

// What is wrong with one entry's placeholders against its key's; empty when nothing is.
QString placeholderProblem(const QString& key, const QString& value)
{
    const Placeholders expected = placeholders(key);
    const Placeholders actual = placeholders(value);
    if (actual.plain && !expected.plain && !expected.numbers.empty())
        return QStringLiteral("a plain %@ where the key numbers its placeholders");
    if (expected.numbers != actual.numbers) {
        return QStringLiteral("placeholders %1, the key has %2")
            .arg(numbersText(actual.numbers), numbersText(expected.numbers));
    }
    return {};
}

std::string quoted(const QString& text)
{
    return "\"" + text.toStdString() + "\"";
}

class TextCoverage : public ::testing::TestWithParam<AppLanguage> {};

} // namespace
} // namespace sorvan::L10n

namespace sorvan {
void PrintTo(AppLanguage language, std::ostream* os)
{
    *os << code(language).toStdString();
}
} // namespace sorvan

namespace sorvan::L10n {
namespace {

TEST(TextKeyList, TheExtractorFindsTheKeysOfEveryKindOfLookup)
{
    const auto& used = UsedKeys::shared();
    ASSERT_TRUE(used.failure().isEmpty()) << used.failure().toStdString();
    // A plain label, a message built from pieces and a value, and an error description.
    for (const char* key : {"新建 Scene", "删除 Scene「%1$@」？", "已删除 Scene「%1$@」；原有窗口保持打开",
                            "Scene 成员不可用：%1$@"})
        EXPECT_TRUE(used.keys().contains(QString::fromUtf8(key))) << key;
    // Ready texts ("%1$@") need no entry and are no keys.
    EXPECT_FALSE(used.keys().contains(QStringLiteral("%1$@")));
}

TEST_P(TextCoverage, TheTableParsesCleanlyAndHoldsEveryUsedKeyWithItsPlaceholders)
{
    const QString resources = resourcesDirectory();
    if (resources.isEmpty())
        GTEST_SKIP() << "SORVAN_RESOURCES_DIR is not set";
    const auto& used = UsedKeys::shared();
    ASSERT_TRUE(used.failure().isEmpty()) << used.failure().toStdString();

    const AppLanguage language = GetParam();
    const std::string table = code(language).toStdString() + ".lproj/Localizable.strings";
    QFile file(resources + QStringLiteral("/") + code(language) + QStringLiteral(".lproj/Localizable.strings"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << table << ": no table";
    const auto parsed = parseStringsFile(file.readAll());
    if (const auto* error = std::get_if<StringsFileError>(&parsed))
        FAIL() << table << " line " << error->line << ": does not parse: " << error->reason.toStdString();
    const auto& contents = std::get<StringsTable>(parsed);
    for (const auto line : contents.repeatedKeyLines)
        ADD_FAILURE() << table << " line " << line << ": a key an earlier entry already has";
    for (const auto line : contents.unknownEscapeLines)
        ADD_FAILURE() << table << " line " << line << ": an unknown escape";

    std::map<QString, QString> entries;
    for (const auto& entry : contents.entries)
        entries.emplace(entry.key, entry.value);
    for (const auto& [key, value] : entries) {
        if (!used.keys().contains(key)) {
            ADD_FAILURE() << table << ": key " << quoted(key) << " is no longer used by the code";
            continue;
        }
        const QString problem = placeholderProblem(key, value);
        if (!problem.isEmpty())
            ADD_FAILURE() << table << ": key " << quoted(key) << ": " << problem.toStdString();
    }
    if (needsEveryKey(language)) {
        for (const auto& key : used.keys()) {
            if (!entries.contains(key))
                ADD_FAILURE() << table << ": key " << quoted(key) << " has no entry";
        }
    }
}

INSTANTIATE_TEST_SUITE_P(EveryTable, TextCoverage, ::testing::ValuesIn(tableLanguages()),
                         [](const auto& info) {
                             QString name = code(info.param);
                             return name.remove(u'-').toStdString();
                         });

TEST(TextPlaceholders, AreComparedByNumberWhateverTheirOrder)
{
    struct Case {
        const char* key;
        const char* value;
        bool fine;
    };
    const std::vector<Case> cases{
        {"从 %1$@ 到 %2$@", "from %1$@ to %2$@", true},
        {"从 %1$@ 到 %2$@", "to %2$@ from %1$@", true},
        {"从 %1$@ 到 %2$@", "from %1$@", false},
        {"从 %1$@ 到 %2$@", "from %1$@ to %2$@ and %3$@", false},
        {"从 %1$@ 到 %2$@", "from %@ to %2$@", false},
        {"没有参数", "no arguments", true},
        {"没有参数", "no %1$@", false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(placeholderProblem(QString::fromUtf8(c.key), QString::fromUtf8(c.value)).isEmpty(), c.fine)
            << c.key << " = " << c.value;
    }
}

} // namespace
} // namespace sorvan::L10n
