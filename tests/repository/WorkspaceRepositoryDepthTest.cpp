#include "JournalSamples.h"
#include "RepositoryFixture.h"
#include "RequestSamples.h"

#include <functional>
#include <ostream>

namespace sorvan {
namespace {

using namespace samples;

// A layout of `splits` splits nested through their first child, the sample members' tiles
// innermost and a spare tile beside each outer split: the deepest tree with that many
// splits. Every split adds two levels to the encoded catalog (the node and its payload).
WorkspaceLayoutDefinition nestedLayout(int splits)
{
    using Node = WorkspaceLayoutNodeDefinition;
    Node node = Node::split(uuid(300), WorkspaceAxis::columns, 0.5, Node::member(uuid(20)),
                            Node::member(uuid(21)));
    for (int level = 1; level < splits; ++level) {
        node = Node::split(uuid(300 + level), level % 2 ? WorkspaceAxis::rows : WorkspaceAxis::columns,
                           0.5, node, Node::member(uuid(500 + level)));
    }
    WorkspaceLayoutDefinition layout;
    layout.root = node;
    return layout;
}

WorkspaceRepositoryError tooDeep()
{
    return WorkspaceRepositoryError::invalidDocument(L10n::text(L10n::Message(QStringLiteral("布局层级过深"))));
}

struct DepthCase {
    const char* name;
    // The deepest layout the loader reads back at this place of the catalog.
    int largestAccepted;
    // Writes a catalog whose layout at that place has `splits` splits.
    std::function<Task<void>(WorkspaceRepository&, int splits)> write;
};

void PrintTo(const DepthCase& c, std::ostream* os)
{
    *os << c.name;
}

class RepositoryDepth : public RepositoryTest, public ::testing::WithParamInterface<DepthCase> {};

// The loader refuses text nested deeper than 128 levels; a catalog that it would refuse at
// the next start must never be committed.
TEST_P(RepositoryDepth, CommitsTheDeepestLayoutALoadAcceptsAndRefusesOneLevelMore)
{
    writeFile(encoded(sceneOnly()));
    const auto repository = openFailing();
    run(repository->beginMigration(intentFor(40)));
    // Cancelled, so that a second migration of the Scene may begin.
    run(repository->cancelMigration(uuid(40), 1, at(450)));
    const WorkspaceCatalogDocument before = run(repository->latestDocument());

    expectRefused(GetParam().write(*repository, GetParam().largestAccepted + 1), tooDeep());
    EXPECT_EQ(run(repository->latestDocument()), before);

    run(GetParam().write(*repository, GetParam().largestAccepted));
    const WorkspaceCatalogDocument written = run(repository->latestDocument());
    EXPECT_EQ(written.catalogRevision, before.catalogRevision + 1);
    EXPECT_EQ(run(open()->latestDocument()), written);
    EXPECT_EQ(run(repository->reload()), written);
}

Task<void> createScene(WorkspaceRepository& repository, int splits)
{
    WorkspaceDefinition definition = sceneNamed(2, "深层");
    definition.layout = nestedLayout(splits);
    (void)co_await repository.apply(createRequest(60, definition));
}

Task<void> replaceDraft(WorkspaceRepository& repository, int splits)
{
    WorkspaceMigrationDraft draft = intentFor(40).initialDraft;
    draft.layout = nestedLayout(splits);
    (void)co_await repository.replaceMigrationDraft(uuid(40), 1, std::move(draft), at(500));
}

Task<void> beginWithDraft(WorkspaceRepository& repository, int splits)
{
    WorkspaceMigrationIntent intent = intentFor(41);
    intent.initialDraft.layout = nestedLayout(splits);
    (void)co_await repository.beginMigration(std::move(intent));
}

// A Scene's layout sits at the catalog's levels 4 and below; a migration's draft one level
// deeper, its intent's first draft two levels deeper, so each allows fewer splits.
INSTANTIATE_TEST_SUITE_P(Places, RepositoryDepth,
                         ::testing::Values(DepthCase{"SceneLayout", 61, createScene},
                                           DepthCase{"MigrationDraft", 60, replaceDraft},
                                           DepthCase{"MigrationIntentDraft", 60, beginWithDraft}),
                         [](const ::testing::TestParamInfo<DepthCase>& info) { return std::string(info.param.name); });

} // namespace
} // namespace sorvan
