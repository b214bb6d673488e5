// Every commit of the Scene repository validates the whole catalog, encodes it and rewrites the
// file atomically, so its cost grows with the catalog. For a catalog of 1,000 Scenes of 5
// members each, one commit is reported as a ratio to a plain parse plus pretty dump of the same
// file's bytes measured in this run (the work any whole-file JSON store does); the ratio should
// stay at or below 3. The start-up load of the same catalog is reported the same way.
#include "foundation/Json.h"
#include "foundation/VirtualLoop.h"
#include "model/WorkspaceCatalogDocument.h"
#include "repository/WorkspaceRepository.h"
#include "scenes/reopen/WorkspaceReopenAdapterRegistry.h"
#include "scenes/reopen/WorkspaceReopenPayloads.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTimeZone>

#include "BaselineRatio.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>
#include <string>

namespace {

using namespace sorvan;

constexpr int sceneCount = 1000;
constexpr int membersPerScene = 5;

QDateTime at(int seconds)
{
    return QDateTime(QDate(2024, 1, 1), QTime(0, 0), QTimeZone::utc()).addSecs(seconds);
}

// Five tiles: each split gives its first child one tile and the rest to its second.
WorkspaceLayoutNodeDefinition chain(const std::vector<QUuid>& leaves, std::size_t from)
{
    if (from + 1 == leaves.size())
        return WorkspaceLayoutNodeDefinition::member(leaves[from]);
    const WorkspaceLayoutAxis axis = from % 2 == 0 ? WorkspaceLayoutAxis::columns : WorkspaceLayoutAxis::rows;
    return WorkspaceLayoutNodeDefinition::split(QUuid::createUuid(), axis, 0.4,
                                                WorkspaceLayoutNodeDefinition::member(leaves[from]),
                                                chain(leaves, from + 1));
}

WorkspaceDefinition scene(int index)
{
    const QUuid run = QUuid::createUuid();
    WorkspaceDefinition d;
    d.workspaceID = QUuid::createUuid();
    d.name = QStringLiteral("Scene %1 写作").arg(index);
    d.revision = 3;
    std::vector<QUuid> leaves;
    for (int m = 0; m < membersPerScene; ++m) {
        const QString bundle = QStringLiteral("com.example.app%1").arg(m);
        leaves.push_back(QUuid::createUuid());
        const ReopenDescriptor descriptor{QStringLiteral("application-launch"), 1, bundle,
                                          WorkspaceApplicationLaunchPayload{bundle}.encoded(),
                                          QStringLiteral("launch-application-only")};
        d.members.push_back({QUuid::createUuid(), bundle, descriptor, leaves.back(),
                             WorkspaceWindowMatch{QStringLiteral("Window %1").arg(m), std::nullopt, std::nullopt}});
    }
    d.layout.root = chain(leaves, 0);
    d.layout.minimumSizes = {{leaves[0], 320, 240}};
    d.placement.containerSize = {1512, 944};
    d.placement.normalizedAnchor = {0, 0};
    d.placement.screenMatchHint = WorkspaceScreenMatchHint{QStringLiteral("Built-in"), 1552, 41000, 0, 3024, 1888};
    d.placement.capturedVisibleFrame = {{0, 0}, {1512, 944}};
    const WorkspaceLocationEvidence place{run, QStringLiteral("37D8832A-2D66-02CA-B9F7-8F30A301B230"), 3,
                                          QStringLiteral("SPACE-3"), QStringLiteral("Built-in"),
                                          QStringLiteral("桌面 1"), at(index)};
    d.location = WorkspaceLocationBinding::bound(place);
    WorkspaceAppliedLayout applied;
    applied.layout = d.layout;
    applied.members = d.members;
    applied.displayUUID = place.displayUUID;
    applied.visibleFrame = d.placement.capturedVisibleFrame;
    for (int m = 0; m < membersPerScene; ++m)
        applied.frames[leaves[std::size_t(m)]] = {{302.4 * m, 0}, {302.4, 944}};
    d.appliedLayout = applied;
    d.createdAt = at(index);
    d.updatedAt = at(index + 60);
    return d;
}

WorkspaceCatalogDocument catalog()
{
    WorkspaceCatalogDocument document;
    for (int i = 0; i < sceneCount; ++i) {
        document.workspaces.push_back(scene(i));
        document.completedOperations.push_back({QUuid::createUuid(), document.workspaces.back().workspaceID,
                                                QByteArray(600, 'f'), std::uint64_t(i + 1), 1});
    }
    document.catalogRevision = sceneCount;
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
        WorkspaceRepository repository(loop.executor(), directoryURL, validator, QUuid::createUuid());
        WorkspaceCatalogDocument document = catalog();
        --document.catalogRevision; // persist raises it back
        loop.runTask(repository.persist(document));
    }

    QByteArray fileBytes() const
    {
        QFile file(directory.filePath(QStringLiteral("workspaces-v2.json")));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
};

// The baseline: parse the file's bytes and dump them pretty again, nothing else.
double parseAndDumpNs(const QByteArray& bytes)
{
    return bench::nanosecondsPerCall(5, [&] {
        const nlohmann::json value = nlohmann::json::parse(bytes.begin(), bytes.end());
        const std::string text = value.dump(2);
        benchmark::DoNotOptimize(text.data());
    });
}

const bench::BaselineCounters counters{"ms_per_call", "baseline_ms", "ratio_to_parse_dump", 1e6};

void BM_CommitOneChange1000Scenes(benchmark::State& state)
{
    Fixture fixture;
    const double baselineNs = parseAndDumpNs(fixture.fileBytes());
    WorkspaceRepository repository(fixture.loop.executor(), fixture.directoryURL, fixture.validator,
                                   QUuid::createUuid());
    WorkspaceCatalogDocument document = fixture.loop.runTask(repository.latestDocument());
    int change = 0;
    bench::reportAgainstBaseline(state, baselineNs, counters, [&] {
        WorkspaceDefinition& changed = document.workspaces[std::size_t(change % sceneCount)];
        changed.name = QStringLiteral("Scene renamed %1").arg(++change);
        fixture.loop.runTask(repository.persist(document));
    });
    state.counters["file_mb"] = double(fixture.fileBytes().size()) / 1e6;
}
BENCHMARK(BM_CommitOneChange1000Scenes)->Unit(benchmark::kMillisecond);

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

} // namespace
