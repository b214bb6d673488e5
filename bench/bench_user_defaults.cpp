// A preference change rewrites the whole preferences file durably and checks what it wrote:
// the values are encoded as INI through a scratch file, written to a checked file that is
// parsed back, renamed over the file, and the folder synced. Each is reported as a ratio to the
// floor of any durable whole-file store: writing the same bytes once the same durable way
// (writeFileAtomically and a folder sync), measured in the same run.
//
// - one change, written: set and wait for its write, the whole cost of one change;
// - one change, as the caller pays it: set alone, which is all the main thread waits for now
//   that writes run on the store's own thread;
// - a burst of 50 changes (a setup file's preferences at start, say), written: a change made
//   while a write runs joins the next one, so a burst costs a write or two, not 50.
#include "foundation/AtomicFile.h"
#include "platform/SettingsUserDefaults.h"

#include "BaselineRatio.h"

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

namespace {

using namespace sorvan;

constexpr int storedValues = 20;
const int burst = bench::quickRun() ? 5 : 50;

// The program's usual preferences: a language and a few flags and texts.
void fill(platform::UserDefaults& defaults)
{
    defaults.set(QStringLiteral("appLanguage"), QStringLiteral("de"));
    for (int index = 0; index < storedValues; ++index)
        defaults.set(QStringLiteral("setting%1").arg(index), QStringLiteral("a value %1").arg(index));
}

// One durable write of the preferences file's bytes, as the floor of any whole-file store.
double baselineNanoseconds(const QString& fileName)
{
    QFile file(fileName);
    const QByteArray bytes = file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    QTemporaryDir directory;
    const QString target = directory.filePath(QStringLiteral("baseline.ini"));
    return bench::nanosecondsPerCall(bench::baselineRounds(40), [&] {
        writeFileAtomically(target, bytes);
        syncFolder(directory.path());
    });
}

const bench::BaselineCounters counters{"us_per_call", "baseline_us", "ratio_to_one_durable_write", 1e3};

void runAgainstBaseline(benchmark::State& state, void (*operation)(platform::SettingsUserDefaults&, int&))
{
    QTemporaryDir directory;
    const QString fileName = directory.filePath(QStringLiteral("prefs.ini"));
    platform::SettingsUserDefaults defaults(nullptr, fileName);
    fill(defaults);
    defaults.flush();
    const double baseline = baselineNanoseconds(fileName);
    int round = 0;
    bench::reportAgainstBaseline(state, baseline, counters, [&] { operation(defaults, round); });
    defaults.flush();
}

void BM_OneChangeWritten(benchmark::State& state)
{
    runAgainstBaseline(state, [](platform::SettingsUserDefaults& defaults, int& round) {
        defaults.set(QStringLiteral("appLanguage"), ++round % 2 == 0 ? QStringLiteral("de") : QStringLiteral("fr"));
        defaults.flush();
    });
}
BENCHMARK(BM_OneChangeWritten)->UseRealTime();

void BM_OneChangeAsTheCallerPaysIt(benchmark::State& state)
{
    runAgainstBaseline(state, [](platform::SettingsUserDefaults& defaults, int& round) {
        defaults.set(QStringLiteral("appLanguage"), ++round % 2 == 0 ? QStringLiteral("de") : QStringLiteral("fr"));
    });
}
BENCHMARK(BM_OneChangeAsTheCallerPaysIt)->UseRealTime();

void BM_BurstOfChangesWritten(benchmark::State& state)
{
    runAgainstBaseline(state, [](platform::SettingsUserDefaults& defaults, int& round) {
        ++round;
        for (int index = 0; index < burst; ++index)
            defaults.set(QStringLiteral("setting%1").arg(index % storedValues), QStringLiteral("round %1").arg(round));
        defaults.flush();
    });
}
BENCHMARK(BM_BurstOfChangesWritten)->UseRealTime();

} // namespace
