// A text lookup should cost about what a plain hash lookup of its template plus one scan
// costs: the tables are read once, nothing is searched or compiled per call. Reported as
// the ratio of a lookup to that baseline, both measured in this run.
#include "localisation/LanguageBundles.h"

#include <benchmark/benchmark.h>

#include <QDir>
#include <QFile>
#include <QHash>
#include <QTemporaryDir>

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

    // Baseline: the hash lookup and the copy of the template that any lookup must make.
    constexpr int baselineRounds = 200000;
    const auto baselineStart = std::chrono::steady_clock::now();
    for (int round = 0; round < baselineRounds; ++round) {
        QString copy = data.plainTable.value(key);
        benchmark::DoNotOptimize(copy);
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
