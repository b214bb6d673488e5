// Every commit of the Scene repository validates the whole catalog, encodes it and rewrites the
// file durably, so its cost grows with the catalog. For a catalog of 1,000 Scenes of 5 members
// each, one commit is reported as a ratio to the floor of any whole-file JSON store: dumping
// the same document with nlohmann and writing the same bytes the same durable way (a commit
// never parses). Both run in every iteration, taking turns at going first, so load affects them
// alike. A second benchmark reports where a commit's time goes. The start-up load of the same
// catalog is reported against a parse plus dump of the file. A last benchmark follows a catalog
// of ten Scenes through 10,000 commits, as years of daily use would make them: the file must
// stay small and the last commits must cost what the first ones did. The reload of another
// program's change of a 2,000-Scene catalog is reported against a parse plus dump of its file.
#include "foundation/Json.h"
#include "foundation/VirtualLoop.h"
#include "foundation/JsonCodec.h"
#include "model/WorkspaceCatalogDocument.h"
#include "repository/WorkspaceRepositoryRequest.h"
#include "repository/JSONWorkspaceRepositoryStorage.h"
#include "repository/WorkspaceCatalogEncoding.h"
#include "repository/WorkspaceCatalogValidation.h"
#include "repository/WorkspaceRepository.h"
#include "scenes/reopen/WorkspaceReopenAdapterRegistry.h"
#include "scenes/reopen/WorkspaceReopenPayloads.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTimeZone>

#include "BaselineRatio.h"
#include "SceneCatalogFixture.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

namespace {

using namespace sorvan;
using bench::at;
using bench::chain;
using bench::scene;

// A quick run only proves the benchmark still works.
const int sceneCount = bench::quickRun() ? 20 : 1000;
const int commitIterations = bench::quickRun() ? 1 : 40;

WorkspaceCatalogDocument catalog()
{
    WorkspaceCatalogDocument document;
    for (int i = 0; i < sceneCount; ++i) {
        document.workspaces.push_back(scene(i));
        document.completedOperations.push_back({QUuid::createUuid(), document.workspaces.back().workspaceID,
                                                QByteArray(600, 'f'), std::uint64_t(i + 1), 1});
    }
    document.catalogRevision = std::uint64_t(sceneCount);
    return document;
}

// A catalog file of 1,000 Scenes in a temporary workspace directory.
struct Fixture {
    QTemporaryDir directory;
    QUrl directoryURL = QUrl::fromLocalFile(directory.path());
    std::shared_ptr<const ReopenDescriptorValidating> validator = std::make_shared<WorkspaceReopenAdapterRegistry>();
    VirtualLoop loop;

    Fixture()
    {
        const auto repository =
            std::make_shared<WorkspaceRepository>(loop.executor(), directoryURL, validator, QUuid::createUuid());
        WorkspaceCatalogDocument document = catalog();
        --document.catalogRevision; // persist raises it back
        loop.runTask(repository->persist(document));
    }

    QByteArray fileBytes() const
    {
        QFile file(directory.filePath(QStringLiteral("workspaces-v2.json")));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
};

// The load's baseline: parse the file's bytes and dump them pretty again, nothing else.
double parseAndDumpNs(const QByteArray& bytes)
{
    return bench::nanosecondsPerCall(bench::quickRun() ? 1 : 5, [&] {
        const nlohmann::json value = nlohmann::json::parse(bytes.begin(), bytes.end());
        const std::string text = value.dump(2);
        benchmark::DoNotOptimize(text.data());
    });
}

const bench::BaselineCounters counters{"ms_per_call", "baseline_ms", "ratio_to_parse_dump", 1e6};

using Clock = std::chrono::steady_clock;

double milliseconds(Clock::duration total, benchmark::IterationCount iterations)
{
    return std::chrono::duration<double, std::milli>(total).count() / double(iterations);
}

template <typename Operation>
void timed(Clock::duration& total, Operation&& operation)
{
    const auto start = Clock::now();
    operation();
    total += Clock::now() - start;
}

// Renames one Scene per call, so that every commit writes a new file.
struct Renamer {
    int change = 0;
    void operator()(WorkspaceCatalogDocument& document)
    {
        WorkspaceDefinition& changed = document.workspaces[std::size_t(change % sceneCount)];
        changed.name = QStringLiteral("Scene renamed %1").arg(++change);
    }
};

void BM_CommitOneChange1000Scenes(benchmark::State& state)
{
    Fixture fixture;
    const auto repository = std::make_shared<WorkspaceRepository>(fixture.loop.executor(), fixture.directoryURL,
                                                                  fixture.validator, QUuid::createUuid());
    WorkspaceCatalogDocument document = fixture.loop.runTask(repository->latestDocument());
    // The baseline writes to a folder of its own, the same durable way the repository does.
    QTemporaryDir baselineDirectory;
    JSONWorkspaceRepositoryStorage baselineStorage(QUrl::fromLocalFile(baselineDirectory.path()));
    Renamer rename;
    Clock::duration commit{};
    Clock::duration baseline{};
    const auto timeCommit = [&] {
        rename(document);
        timed(commit, [&] { fixture.loop.runTask(repository->persist(document)); });
    };
    const auto timeBaseline = [&] {
        const json::Value value = document.toJson();
        timed(baseline, [&] {
            const std::string text = value.dump(2);
            baselineStorage.save(QByteArray::fromRawData(text.data(), qsizetype(text.size())));
        });
    };
    bool commitFirst = true;
    for (auto _ : state) {
        if (commitFirst) {
            timeCommit();
            timeBaseline();
        } else {
            timeBaseline();
            timeCommit();
        }
        commitFirst = !commitFirst;
    }
    state.counters["commit_ms"] = milliseconds(commit, state.iterations());
    state.counters["baseline_ms"] = milliseconds(baseline, state.iterations());
    state.counters["ratio_to_dump_write"] = milliseconds(commit, state.iterations()) / milliseconds(baseline, state.iterations());
    state.counters["file_mb"] = double(fixture.fileBytes().size()) / 1e6;
}
BENCHMARK(BM_CommitOneChange1000Scenes)->Unit(benchmark::kMillisecond)->Iterations(commitIterations);

// The steps of a commit one by one, as shares of their sum: validation, encoding (only what
// changed, reusing the bytes kept from the commit before), and the durable write.
void BM_CommitPhases1000Scenes(benchmark::State& state)
{
    Fixture fixture;
    const auto repository = std::make_shared<WorkspaceRepository>(fixture.loop.executor(), fixture.directoryURL,
                                                                  fixture.validator, QUuid::createUuid());
    WorkspaceCatalogDocument kept = fixture.loop.runTask(repository->latestDocument());
    WorkspaceCatalogEncoding encoding = WorkspaceCatalogEncoding().encode(kept, kept).encoding;
    JSONWorkspaceRepositoryStorage storage(fixture.directoryURL);
    Renamer rename;
    Clock::duration validation{};
    Clock::duration encoded{};
    Clock::duration write{};
    for (auto _ : state) {
        WorkspaceCatalogDocument document = kept;
        rename(document);
        timed(validation, [&] { WorkspaceCatalogValidation::validateDocument(document, *fixture.validator); });
        WorkspaceCatalogEncoding::Encoded next;
        timed(encoded, [&] { next = encoding.encode(document, kept); });
        timed(write, [&] { storage.save(next.bytes); });
        kept = std::move(next.document);
        encoding = std::move(next.encoding);
    }
    const double total = milliseconds(validation + encoded + write, state.iterations());
    const auto share = [&](Clock::duration phase) { return 100 * milliseconds(phase, state.iterations()) / total; };
    state.counters["total_ms"] = total;
    state.counters["validation_pct"] = share(validation);
    state.counters["encoding_pct"] = share(encoded);
    state.counters["write_pct"] = share(write);
}
BENCHMARK(BM_CommitPhases1000Scenes)->Unit(benchmark::kMillisecond)->Iterations(commitIterations);

void BM_LoadCatalog1000Scenes(benchmark::State& state)
{
    Fixture fixture;
    const double baselineNs = parseAndDumpNs(fixture.fileBytes());
    bench::reportAgainstBaseline(state, baselineNs, counters, [&] {
        WorkspaceRepository repository(fixture.loop.executor(), fixture.directoryURL, fixture.validator,
                                       QUuid::createUuid());
        benchmark::DoNotOptimize(&repository);
    });
}
BENCHMARK(BM_LoadCatalog1000Scenes)->Unit(benchmark::kMillisecond);

// Another program's change of a catalog of 2,000 Scenes, as the watch of the file hears it: the
// repository finds the file changed, reads, decodes and validates it and keeps it. Each call
// follows a write of the other of two files that differ in one Scene's name (outside the time),
// and is reported against a parse plus dump of the same file.
void BM_ReloadAnotherWritersChange2000Scenes(benchmark::State& state)
{
    const int scenes = bench::quickRun() ? 20 : 2000;
    QTemporaryDir directory;
    const QUrl directoryURL = QUrl::fromLocalFile(directory.path());
    const auto validator = std::make_shared<WorkspaceReopenAdapterRegistry>();
    VirtualLoop loop;
    const bench::ChangedCatalogFiles files =
        bench::changedCatalogFiles(scenes, QStringLiteral("Renamed by another program"));
    const QByteArray bytes[2] = {files.before, files.after};
    const QString path = directory.filePath(QStringLiteral("workspaces-v2.json"));
    const auto put = [&path](const QByteArray& content) {
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(content) != content.size())
            std::abort();
    };
    put(bytes[0]);
    const auto repository =
        std::make_shared<WorkspaceRepository>(loop.executor(), directoryURL, validator, QUuid::createUuid());
    const double baselineNs = parseAndDumpNs(bytes[0]);
    Clock::duration reload{};
    int turn = 0;
    for (auto _ : state) {
        put(bytes[++turn % 2]);
        timed(reload, [&] {
            if (!loop.runTask(repository->reloadIfChangedElsewhere()))
                std::abort();
        });
    }
    const double callMs = milliseconds(reload, state.iterations());
    state.counters["ms_per_call"] = callMs;
    state.counters["baseline_ms"] = baselineNs / 1e6;
    state.counters["ratio_to_parse_dump"] = callMs / (baselineNs / 1e6);
    state.counters["file_mb"] = double(bytes[0].size()) / 1e6;
}
BENCHMARK(BM_ReloadAnotherWritersChange2000Scenes)->Unit(benchmark::kMillisecond)->Iterations(bench::quickRun() ? 1 : 10);

// Three tiles, as most Scenes have; a receipt holds its whole request, so the file's size is
// about 65 receipts of a Scene's size.
constexpr int membersPerGrowingScene = 3;

// Ten Scenes, then commits that alternate between recording an apply (new frames) and an edit
// from the editor (a new name and split), each through a Scene change request with its
// receipt. Reports the file's size at the end and the mean time of the last 100 commits
// against commits 100-199's: the first 100 hold the cold first commit and the receipts'
// growth to their kept number, which would flatter the later ones.
void BM_TenThousandCommits(benchmark::State& state)
{
    const int commits = bench::quickRun() ? 40 : 10000;
    // The warm-up, the baseline and the last commits, 100 each (fewer in a quick run).
    const int window = std::min(100, commits / 3);
    constexpr int scenes = 10;
    for (auto _ : state) {
        QTemporaryDir directory;
        VirtualLoop loop;
        const auto repository = std::make_shared<WorkspaceRepository>(
            loop.executor(), QUrl::fromLocalFile(directory.path()),
            std::make_shared<WorkspaceReopenAdapterRegistry>(), QUuid::createUuid());
        std::vector<WorkspaceDefinition> saved;
        for (int index = 0; index < scenes; ++index) {
            const WorkspaceDefinition definition = scene(index, membersPerGrowingScene);
            saved.push_back(loop.runTask(repository->apply(
                {definition.workspaceID, std::nullopt, QUuid::createUuid(),
                 WorkspaceRepositoryRequest::Change::create(definition)})).document.workspaces.back());
        }
        // Wall time with the durable write, and the thread's CPU time, which the disk's moods
        // of a shared machine leave alone.
        std::vector<double> milliseconds;
        std::vector<double> cpuMilliseconds;
        milliseconds.reserve(std::size_t(commits));
        cpuMilliseconds.reserve(std::size_t(commits));
        for (int commit = 0; commit < commits; ++commit) {
            // Each Scene in turn gets an apply, then an edit.
            WorkspaceDefinition& definition = saved[std::size_t(commit / 2 % scenes)];
            WorkspaceDefinition changed = definition;
            if (commit % 2 == 0) {
                for (auto& [leaf, frame] : changed.appliedLayout->frames)
                    frame.origin.y = double(commit % 7);
            } else {
                changed.name = QStringLiteral("Scene edited %1").arg(commit);
                std::vector<QUuid> leaves;
                for (const WorkspaceMemberDefinition& member : changed.members)
                    leaves.push_back(member.layoutLeafID);
                changed.layout.root = chain(leaves, 0);
            }
            changed.updatedAt = at(100000 + commit);
            const WorkspaceRepositoryRequest request{definition.workspaceID, definition.revision,
                                                     QUuid::createUuid(),
                                                     WorkspaceRepositoryRequest::Change::update(changed)};
            const auto start = Clock::now();
            const double cpuStart = bench::threadCpuNanoseconds();
            const WorkspaceRepositoryCommit committed = loop.runTask(repository->apply(request));
            cpuMilliseconds.push_back((bench::threadCpuNanoseconds() - cpuStart) / 1e6);
            milliseconds.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
            for (const WorkspaceDefinition& stored : committed.document.workspaces) {
                if (stored.workspaceID == definition.workspaceID)
                    definition = stored;
            }
        }
        const auto mean = [&](const std::vector<double>& times, std::size_t from) {
            double sum = 0;
            for (std::size_t index = from; index < from + std::size_t(window); ++index)
                sum += times[index];
            return sum / window;
        };
        const std::size_t baselineWindow = std::size_t(window);
        const std::size_t lastWindow = std::size_t(commits - window);
        const double baseline = mean(milliseconds, baselineWindow);
        const double last = mean(milliseconds, lastWindow);
        QFile file(directory.filePath(QStringLiteral("workspaces-v2.json")));
        state.counters["baseline_ms"] = baseline;
        state.counters["last_ms"] = last;
        state.counters["ratio_last_to_baseline"] = last / baseline;
        state.counters["cpu_ratio_last_to_baseline"] =
            mean(cpuMilliseconds, lastWindow) / mean(cpuMilliseconds, baselineWindow);
        state.counters["file_mb"] = double(file.size()) / 1e6;
    }
}
BENCHMARK(BM_TenThousandCommits)->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace
