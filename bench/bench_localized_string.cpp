// A text lookup should cost about what the plainest code doing the same work costs: a miss in
// the language's table, a hash lookup in the English one, and the substitution of each
// argument into the template. The tables are read once; nothing is searched or compiled per
// call. Reported as the ratio of a lookup to that baseline, both measured in this run.
#include "localisation/LanguageBundles.h"

#include <benchmark/benchmark.h>

#include <QDir>
#include <QFile>
#include <QHash>
#include <QTemporaryDir>

#include "BaselineRatio.h"

#include <chrono>

namespace {

using namespace sorvan;

constexpr int entryCount = 2000;

QString keyNumber(int index)
{
    return QStringLiteral("窗口 %1$@ 已移到桌面 %2$@（第 ") + QString::number(index) + QStringLiteral(" 条）");
}

struct Fixture {
    QTemporaryDir directory;
    L10n::LanguageBundles bundles;
    QHash<QString, QString> plainTable;
    QHash<QString, QString> plainFrenchTable; // empty, as French has no table here

    Fixture()
    {
        QByteArray table;
        for (int index = 0; index < entryCount; ++index) {
            const QString value = QStringLiteral("Window %1$@ moved to desktop %2$@ (entry ") + QString::number(index)
                                  + QStringLiteral(")");
            plainTable.insert(keyNumber(index), value);
            table += "\"" + keyNumber(index).toUtf8() + "\" = \"" + value.toUtf8() + "\";\n";
        }
        QDir().mkpath(directory.filePath(QStringLiteral("en.lproj")));
        QFile file(directory.filePath(QStringLiteral("en.lproj/Localizable.strings")));
        if (file.open(QIODevice::WriteOnly))
            file.write(table);
        file.close();
        bundles = L10n::LanguageBundles::load(directory.path());
    }
};

Fixture& fixture()
{
    static Fixture shared;
    return shared;
}

void BM_LocalizedString(benchmark::State& state)
{
    auto& data = fixture();
    const QString key = keyNumber(entryCount / 2);
    const QStringList arguments{QStringLiteral("Safari"), QStringLiteral("2")};

    // Baseline: the same steps written plainly. A miss in the French table, the English
    // template, and each positional placeholder replaced by its argument.
    const int baselineRounds = bench::baselineRounds(200000);
    const QStringList placeholders{QStringLiteral("%1$@"), QStringLiteral("%2$@")};
    const auto baselineStart = std::chrono::steady_clock::now();
    for (int round = 0; round < baselineRounds; ++round) {
        QString text = data.plainFrenchTable.value(key);
        if (text.isNull())
            text = data.plainTable.value(key);
        for (qsizetype index = 0; index < placeholders.size(); ++index)
            text.replace(placeholders[index], arguments[index]);
        benchmark::DoNotOptimize(text);
    }
    const double baselineNs =
        std::chrono::duration<double, std::nano>(std::chrono::steady_clock::now() - baselineStart).count()
        / baselineRounds;

    std::int64_t lookups = 0;
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state) {
        // French has no table: the English fallback is part of the measured path.
        QString text = data.bundles.localizedString(key, arguments, AppLanguage::french);
        benchmark::DoNotOptimize(text);
        ++lookups;
    }
    const double lookupNs =
        std::chrono::duration<double, std::nano>(std::chrono::steady_clock::now() - start).count() / double(lookups);
    state.counters["ratio_to_hash_lookup"] = lookupNs / baselineNs;
}
BENCHMARK(BM_LocalizedString);

} // namespace
