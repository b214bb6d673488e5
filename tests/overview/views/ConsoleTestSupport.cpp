/*
 * Sets up a window console over a real store whose collaborators are idle or scripted, so that a
 * test decides what the console shows. A test optionally replaces the store, then writes the
 * loaded flags and sample lists straight into its observables, and at last has console() build and
 * show the view. The view shares the fixture's store and recording fakes, so the test changes
 * state through the one and reads the console's requests from the others. Stub cards reduce each
 * card to a line of text, which is also the key for finding its last content.
 */
#include "ConsoleTestSupport.h"

#include "catalog/WindowCatalog.h"
#include "catalog/sources/OverviewCatalogRefreshing.h"
#include "localisation/testing/SimplifiedChineseEnvironment.h"
#include "overview/OverviewApplicationActivating.h"
#include "overview/OverviewPreviewScheduling.h"
#include "overview/views/NonBlockingAlertPresenter.h"
#include "system/finder/ScreenCapturePermissionAuthorizing.h"
#include "system/finder/WindowConsoleStore.h"
#include "system/finder/WindowServerInventoryProviding.h"
#include "system/windows/AccessibilityPermissionAuthorizing.h"

#include <QLabel>
#include <QMessageBox>
#include <QTimeZone>

namespace sorvan::test {

// A card the test has put no state in for gives nullopt, which is distinct from any scripted
// state.
std::optional<OverviewWindowPreviewState> ScriptedPreviewScheduler::previewState(const OverviewPreviewCardID& cardID) const
{
    const auto found = states.value().find(cardID);
    if (found == states.value().end())
        return std::nullopt;
    return found->second;
}

namespace {

// The variable exists only for its initialiser, which registers the environment before main() can
// start the tests. GoogleTest takes ownership of the object, so nothing here deletes it.
const auto* const simplifiedChinese = ::testing::AddGlobalTestEnvironment(new SimplifiedChineseEnvironment);

// Completes at once without reporting progress, so a refresh by the store can't overwrite the
// lists a test has set.
class IdleRefresher final : public OverviewCatalogRefreshing {
public:
    Task<void> refresh(std::optional<LiveProcessIdentitySet>, Progress) override { co_return; }
};

class IdleActivator final : public OverviewApplicationActivating {
public:
    Task<void> activate(LiveWindowID) override { co_return; }
};

// Answers for the store only. What the console learns through its operations comes from
// RecordingOperations::trusted, so a test of missing access changes that flag and this one stays
// true.
class TrustedAuthorizer final : public AccessibilityPermissionAuthorizing {
public:
    bool isAccessibilityTrusted() override { return true; }
    void requestPermission() override {}
};

class AllowingScreenCapture final : public ScreenCapturePermissionAuthorizing {
public:
    Task<bool> preflightAccess() override { co_return true; }
    Task<bool> requestAccess() override { co_return true; }
};

// Reports a successful read that found no windows, as opposed to a failed one.
class EmptyInventory final : public WindowServerInventoryProviding {
public:
    Task<WindowServerInventoryResult> loadInventory() override
    {
        co_return WindowServerInventoryResult::available({});
    }
};

// The stub card's frame and name.
class StubCard final : public QLabel {
public:
    using QLabel::QLabel;

    // A fixed hint keeps the layout independent of the length of the text and the font, which
    // QLabel's own hint would follow.
    QSize sizeHint() const override { return {180, 120}; }
};

// Pads the decimal digits to the last twelve places, so 100 ends in 000000000100. Application
// cards and Scenes draw on the same numbers, which is why the samples use 1 and 2 for the former
// and 100 and 101 for the latter.
QUuid uuidOf(int number)
{
    return QUuid(QStringLiteral("00000000-0000-4000-8000-%1").arg(number, 12, 10, QLatin1Char('0')));
}

// The launch date is constant, so two calls with the same bundle identifier and pid give the same
// identity.
LiveProcessIdentity processOf(const QString& bundleIdentifier, std::int32_t pid)
{
    return LiveProcessIdentity{bundleIdentifier, pid,
                               QDateTime(QDate(2026, 1, 1), QTime(0, 0), QTimeZone::utc())};
}

// The number feeds the card id, the accessibility token and the window-server ID alike, so it has
// to be unique among the cards of a test, even across processes.
OverviewApplicationCard applicationCard(int number, const LiveProcessIdentity& process, const QString& name,
                                        const QString& title)
{
    return OverviewApplicationCard{
        .id = LiveWindowID{uuidOf(number)},
        .applicationName = name,
        .windowTitle = title,
        .process = process,
        .readState = LiveWindowReadState::current(),
        .accessibilityIdentity = AccessibilityWindowIdentity{process, AccessibilityWindowToken{number}},
        .windowServerIdentity =
            WindowServerWindowIdentity{process.processIdentifier, static_cast<std::uint32_t>(number), process.launchDate},
        .capabilities = {LiveWindowCapabilities::raise, LiveWindowCapabilities::close},
        .bounds = {100, 100, 800, 600},
    };
}

FinderWindowSnapshot finderWindow(std::int64_t sourceWindowID, const QString& name)
{
    return FinderWindowSnapshot{
        .sourceWindowID = sourceWindowID,
        .name = FinderMetadataState<QString>::available(name),
        .location = FinderMetadataState<FinderWindowLocation>::available(
            {QStringLiteral("file:///Users/a/"), QStringLiteral("a")}),
        .tagColor = FinderMetadataState<std::optional<FinderTagColor>>::available(std::nullopt),
        .cgWindowMapping = FinderCGWindowMappingState::NotEvaluated{},
        .virtualLocation = std::nullopt,
        .minimized = std::nullopt,
        .maximized = std::nullopt,
        .resizable = std::nullopt,
    };
}

} // namespace

// The branches are chosen at compile time because each alternative has different members; the last
// one takes whatever remains and needs a window with a source ID. The samples read "Scene 写作", "邮件
// · 收件箱" and "Finder 11". Name and title go into one arg() call, so a "%2" inside a name is not
// replaced in turn.
QString StubCardFactory::describe(const OverviewCardContent& content)
{
    return std::visit(
        [](const auto& value) -> QString {
            using Value = std::decay_t<decltype(value)>;
            if constexpr (std::is_same_v<Value, OverviewWorkspaceCard>)
                return QStringLiteral("Scene %1").arg(value.name);
            else if constexpr (std::is_same_v<Value, ApplicationOverviewCard>)
                return QStringLiteral("%1 · %2").arg(value.card.applicationName, value.card.windowTitle);
            else if constexpr (std::is_same_v<Value, OverviewUnavailableApplicationCard>)
                return QStringLiteral("%1（无法读取）").arg(value.applicationName);
            else
                return QStringLiteral("Finder %1").arg(value.window.sourceWindowID);
        },
        content);
}

// Cards with equal descriptions share one entry in contents, where the latest content wins, while
// the counter still rises for each card made.
QWidget* StubCardFactory::makeCard(const OverviewCardContent& content, QWidget* parent)
{
    ++made;
    contents.insert_or_assign(describe(content), content);
    auto* card = new StubCard(describe(content), parent);
    card->setAlignment(Qt::AlignCenter);
    card->setFrameShape(QFrame::Box);
    return card;
}

// The cast is unchecked, so the card must come from makeCard(). If the new content has another
// description, the entry under the old one stays in contents.
void StubCardFactory::updateCard(QWidget& card, const OverviewCardContent& content)
{
    ++updated;
    contents.insert_or_assign(describe(content), content);
    static_cast<QLabel&>(card).setText(describe(content));
}

ConsoleFixture::ConsoleFixture()
{
    makeStore(OverviewWorkspaceDocumentSource::document(WorkspaceCatalogDocument::empty()));
}

// A view keeps the store it was built with, and the flags and samples live in the store. Hence the
// order: makeStore(), then markLoaded() and fillSamples(), then console().
void ConsoleFixture::makeStore(OverviewWorkspaceDocumentSource workspaceSource)
{
    // Borrows the clock without owning it. The loop is declared before the store in the fixture,
    // so it is destroyed after the fixture's hold on the store is gone.
    const std::shared_ptr<Clock> clock(std::shared_ptr<Clock>(), &loop.clock());
    store = OverviewStore::create(OverviewStoreServices{
        .mainActor = mainActor,
        .clock = clock,
        .spaceAccess = WorkspaceSpaceAccess(nullptr, platform::WindowSystem::withoutWindowServer()),
        .finderStore = std::make_shared<WindowConsoleStore>(mainActor, loop.clock(), WindowConsoleStoreDependencies{}),
        .previewScheduler = previewScheduler,
        .catalog = std::make_shared<WindowCatalog>(loop.executor(), clock),
        .catalogRefresher = std::make_shared<IdleRefresher>(),
        .workspaceSource = std::move(workspaceSource),
        .workspaceDirectoryURL = QUrl::fromLocalFile(QStringLiteral("/Users/a/Library/Application Support/Sorvan/")),
        .applicationActivator = std::make_shared<IdleActivator>(),
        .applicationCloser = nullptr,
        .windowLayoutController = nullptr,
        .workspaceCoordinator = nullptr,
        .workspaceSnapshotRefresher = nullptr,
        .accessibilityAuthorizer = std::make_shared<TrustedAuthorizer>(),
        .screenCapturePermissionAuthorizer = std::make_shared<AllowingScreenCapture>(),
        .visibilityInventory = std::make_shared<EmptyInventory>(),
        .windowNotifications = nullptr,
        .alertPresenter = std::make_shared<NonBlockingAlertPresenter>(mainActor, nullptr),
    });
}

ConsoleFixture::~ConsoleFixture()
{
    // The view goes first, while the store, the fakes and the vectors its callbacks append to
    // still exist.
    view.reset();
}

// Sets the flags directly, with no load being run. The lists stay as they are, so without samples
// the console is in the loaded but empty state.
void ConsoleFixture::markLoaded()
{
    store->loadedCategories.set({OverviewCategory::finder, OverviewCategory::application, OverviewCategory::workspace});
    store->loadingCategories.set({});
    store->isVisibilityLoading.set(false);
    store->hasLoadedVisibility.set(true);
}

// Fills the lists but leaves the loading flags alone; markLoaded() sets those. Each sample process
// has its own pid, 42 to 44.
void ConsoleFixture::fillSamples()
{
    store->windowScope.set(OverviewWindowScope::all);
    store->allFinderWindows.set({finderWindow(11, QStringLiteral("下载")), finderWindow(12, QStringLiteral("文稿")),
                                 finderWindow(13, QStringLiteral("桌面"))});
    const LiveProcessIdentity mail = processOf(QStringLiteral("com.apple.mail"), 42);
    const LiveProcessIdentity notes = processOf(QStringLiteral("com.apple.Notes"), 43);
    store->allApplicationCards.set({applicationCard(1, mail, QStringLiteral("邮件"), QStringLiteral("收件箱")),
                                    applicationCard(2, notes, QStringLiteral("备忘录"), QStringLiteral("购物清单"))});
    store->allUnavailableApplicationCards.set({OverviewUnavailableApplicationCard{
        processOf(QStringLiteral("com.example.Editor"), 44), QStringLiteral("编辑器"), false, QStringLiteral("读取失败")}});
    OverviewWorkspaceCard writing;
    writing.id = uuidOf(100);
    writing.name = QStringLiteral("写作");
    OverviewWorkspaceCard mailAndNotes;
    mailAndNotes.id = uuidOf(101);
    mailAndNotes.name = QStringLiteral("邮件与备忘录");
    store->allWorkspaceCards.set({writing, mailAndNotes});
}

// The services are copied from the members at this point, so a test that wants other cards has to
// replace cardFactory beforehand. A second call builds a new view and destroys the previous one,
// which ends the reference returned earlier.
WindowConsoleView& ConsoleFixture::console(views::Appearance appearance)
{
    view = std::make_unique<WindowConsoleView>(WindowConsoleServices{
        .store = store,
        .operations = operations,
        .commands = commands,
        .cards = cardFactory,
        .cardOperations = cardOperations,
        .userDefaults = defaults,
        .systemMajorVersion = 14,
        .onHoveredWindowChange = [this](std::optional<std::int64_t> window) { hoveredWindows.push_back(window); },
        .onAuthorizationChange = [this](bool authorized) { authorizations.push_back(authorized); },
    });
    view->resize(620, 560);
    show(*view, appearance);
    // Repeats the size so that the test gets a view of 620 × 560 whatever showing it did to the
    // size.
    view->resize(620, 560);
    return *view;
}

} // namespace sorvan::test
