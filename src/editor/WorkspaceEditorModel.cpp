/*
 * Builds the state behind one open Scene editor from a saved definition, or from defaults for a
 * new Scene, and answers questions about that state. Values flow one way: create fills the
 * observable fields, and the derived reads compute their answers from those fields at the time of
 * the call, keeping no cached result. Reads that need the coordinator lock its weak pointer for
 * the length of the call and fall back to an empty or false answer once it has gone. The
 * operations that change or report something first check the calling thread, then write the
 * fields, whose observers carry the change onward.
 */
#include "editor/WorkspaceEditorModel.h"

#include "editor/WorkspaceLayoutTemplateMatching.h"
#include "editor/WorkspaceScreenMatching.h"
#include "foundation/Unicode.h"
#include "localisation/L10n.h"
#include "localisation/StringInterpolation.h"
#include "scenes/coordinator/WorkspaceCoordinator.h"

#include <algorithm>
#include <stdexcept>
#include <string>
#include <utility>

namespace sorvan {

// Construction has three steps because their order matters: the fields are filled before the
// refusal watch begins, so the first values do not count as edits. The constructor is public for
// std::make_shared to reach it, while the private Token keeps outside code from naming its first
// argument.
std::shared_ptr<WorkspaceEditorModel> WorkspaceEditorModel::create(std::weak_ptr<WorkspaceCoordinator> coordinator,
                                                                   std::optional<WorkspaceDefinition> definition,
                                                                   std::map<QUuid, WorkspaceWindowID> selectedWindows,
                                                                   WorkspaceEditorApplicationScan scan)
{
    auto model = std::make_shared<WorkspaceEditorModel>(Token{}, std::move(coordinator), std::move(scan));
    model->initialise(definition, std::move(selectedWindows));
    model->watchTemplateRefusal();
    return model;
}

// Takes the constructing thread as the main one for the model's whole life, so a model built on
// another thread would refuse its operations on the real main thread.
WorkspaceEditorModel::WorkspaceEditorModel(Token, std::weak_ptr<WorkspaceCoordinator> coordinator,
                                           WorkspaceEditorApplicationScan scan)
    : coordinator_(std::move(coordinator))
    , mainThread_(std::this_thread::get_id())
    , scan_(std::move(scan))
{
}

WorkspaceEditorModel::~WorkspaceEditorModel()
{
    // Calling an empty std::function throws std::bad_function_call, which must not leave a
    // destructor.
    if (stopSaveWatch_) {
        stopSaveWatch_();
    }
}

// Compares the calling thread with the one that constructed the model; the operation's name goes
// into the exception so that the log tells which call strayed.
void WorkspaceEditorModel::requireMainActor(const char* operation) const
{
    if (std::this_thread::get_id() != mainThread_) {
        throw std::logic_error(std::string(operation) + " runs only on the main actor");
    }
}

// Later steps read what earlier ones set: the titles come from windowMatches, the selected pane
// from layout, and the screen choice from screens. Without a definition the applications and
// matches stay empty and screenIndex stays 0.
void WorkspaceEditorModel::initialise(const std::optional<WorkspaceDefinition>& definition,
                                      std::map<QUuid, WorkspaceWindowID> selectedWindows)
{
    const std::shared_ptr<WorkspaceCoordinator> coordinator = coordinator_.lock();
    if (coordinator && coordinator->spaces().system.screens) {
        fields.screens.set(coordinator->spaces().system.screens->screens());
    }
    fields.savedDefinition.set(definition);
    fields.location.set(definition ? definition->location : WorkspaceLocationBinding::unbound());
    fields.name.set(definition ? definition->name : QString());
    fields.layout.set(definition ? definition->layout : makeLayoutDefinition(WorkspaceLayoutTemplate::twoColumns));
    if (definition) {
        fields.applications.set(memberApplications(*definition));
    }
    fields.selectedWindows.set(std::move(selectedWindows));
    if (definition) {
        fields.windowMatches.set(memberWindowMatches(*definition));
    }
    fields.windowTitles.set(matchTitles(fields.windowMatches.value()));
    const std::vector<QUuid> leaves = leafIDs();
    // The first position in leaf order starts out selected; a layout without a root has no leaves
    // and leaves no pane selected.
    fields.selectedPane.set(leaves.empty() ? std::nullopt : std::optional<QUuid>(leaves.front()));
    if (definition) {
        selectSavedScreen(*definition);
    }
}

// Watches the six fields that make up the edit. Changing the query or the selected pane is not
// among them and leaves the refusal standing.
void WorkspaceEditorModel::watchTemplateRefusal()
{
    // The refusal answers one press: once the person changes anything else, it no longer
    // speaks of what they see.
    const auto moveOn = [this] {
        // The message is cleared only while it is still the refusal, so an issue shown since then
        // survives the person's next edit.
        if (templateRefusal_ && fields.messageContent.value() == templateRefusal_)
            fields.messageContent.set(std::nullopt);
        // Forgotten even when another message has taken its place, so that a later message with
        // equal content is not mistaken for this refusal.
        templateRefusal_.reset();
    };
    templateRefusalWatch_.push_back(fields.name.observe([moveOn](const QString&) { moveOn(); }));
    templateRefusalWatch_.push_back(fields.layout.observe([moveOn](const WorkspaceLayoutDefinition&) { moveOn(); }));
    templateRefusalWatch_.push_back(
        fields.applications.observe([moveOn](const std::map<QUuid, WorkspaceApplication>&) { moveOn(); }));
    templateRefusalWatch_.push_back(
        fields.selectedWindows.observe([moveOn](const std::map<QUuid, WorkspaceWindowID>&) { moveOn(); }));
    templateRefusalWatch_.push_back(fields.screenIndex.observe([moveOn](const std::int64_t&) { moveOn(); }));
    templateRefusalWatch_.push_back(fields.location.observe([moveOn](const WorkspaceLocationBinding&) { moveOn(); }));
}

// Tries the bound display first and the saved hint second. When neither finds a screen,
// screenIndex keeps its value, which is 0 while the model is being created.
void WorkspaceEditorModel::selectSavedScreen(const WorkspaceDefinition& definition)
{
    const std::shared_ptr<WorkspaceCoordinator> coordinator = coordinator_.lock();
    if (!coordinator || !coordinator->spaces().system.displays) {
        return;
    }
    const platform::DisplayServices& displays = *coordinator->spaces().system.displays;
    // A migration binds the Scene to another display and keeps the placement it was saved
    // with; its windows now fill that display, so the screen it is bound to is the one shown.
    if (const std::optional<WorkspaceLocationEvidence> evidence = definition.location.evidence()) {
        // Evidence naming a display that no listed screen shows falls through to the hint rather
        // than ending the search.
        if (const std::optional<std::int64_t> bound =
                firstScreenShowingDisplay(fields.screens.value(), evidence->displayUUID, displays)) {
            fields.screenIndex.set(*bound);
            return;
        }
    }
    if (!definition.placement.screenMatchHint) {
        return;
    }
    const std::optional<std::int64_t> index =
        firstScreenMatchingHint(fields.screens.value(), *definition.placement.screenMatchHint, displays);
    if (index) {
        fields.screenIndex.set(*index);
    }
}

std::vector<QUuid> WorkspaceEditorModel::leafIDs() const
{
    const WorkspaceLayoutDefinition& layout = fields.layout.value();
    return layout.root ? layout.root->leafIDs() : std::vector<QUuid>();
}

std::map<QUuid, WorkspaceApplication>
WorkspaceEditorModel::memberApplications(const WorkspaceDefinition& definition) const
{
    const std::shared_ptr<WorkspaceCoordinator> coordinator = coordinator_.lock();
    std::map<QUuid, WorkspaceApplication> applications;
    for (const WorkspaceMemberDefinition& member : definition.members) {
        // The first member on a leaf wins, and skipping the rest here also spares their name
        // lookup. Without a coordinator the bundle identifier stands in for the display name.
        if (applications.count(member.layoutLeafID) != 0) {
            continue;
        }
        const QString& bundleIdentifier = member.applicationBundleIdentifier;
        applications.emplace(member.layoutLeafID,
                             coordinator ? coordinator->applicationDisplayName(bundleIdentifier)
                                         : WorkspaceApplication{bundleIdentifier, bundleIdentifier});
    }
    return applications;
}

std::map<QUuid, WorkspaceWindowMatch> WorkspaceEditorModel::memberWindowMatches(const WorkspaceDefinition& definition)
{
    std::map<QUuid, WorkspaceWindowMatch> matches;
    // Leaves are remembered apart from the matches because a first member may have no match. If A
    // without a match and B with one share a leaf, testing matches alone would pair B's match with
    // A's application.
    std::set<QUuid> seen;
    for (const WorkspaceMemberDefinition& member : definition.members) {
        // A later member on a taken leaf gives nothing, not even its match.
        if (!seen.insert(member.layoutLeafID).second || !member.windowMatch) {
            continue;
        }
        matches.emplace(member.layoutLeafID, *member.windowMatch);
    }
    return matches;
}

std::map<QUuid, QString> WorkspaceEditorModel::matchTitles(const std::map<QUuid, WorkspaceWindowMatch>& matches)
{
    std::map<QUuid, QString> titles;
    for (const auto& [leaf, match] : matches) {
        // A match without a title gives its leaf no entry, rather than an empty title.
        if (match.title) {
            titles.emplace(leaf, *match.title);
        }
    }
    return titles;
}

std::optional<WorkspaceLayoutTemplate> WorkspaceEditorModel::matchingTemplate() const
{
    // The qualifier is needed: inside the class the member of the same name hides the free
    // function.
    return sorvan::matchingTemplate(fields.layout.value());
}

std::optional<platform::Screen> WorkspaceEditorModel::selectedScreen() const
{
    const std::vector<platform::Screen>& screens = fields.screens.value();
    const std::int64_t index = fields.screenIndex.value();
    // With two screens, 0 and 1 pass, while 2 and the -1 that stands for no matching screen give
    // none. The sign is tested before the cast, which would turn -1 into a huge unsigned number.
    if (index < 0 || static_cast<std::uint64_t>(index) >= screens.size()) {
        return std::nullopt;
    }
    return screens[static_cast<std::size_t>(index)];
}

std::shared_ptr<WorkspaceMigrationCoordinator> WorkspaceEditorModel::migrationCoordinator() const
{
    const std::optional<WorkspaceDefinition>& saved = fields.savedDefinition.value();
    const std::shared_ptr<WorkspaceCoordinator> coordinator = coordinator_.lock();
    if (!saved || !coordinator) {
        return nullptr;
    }
    return coordinator->migrationCoordinator(saved->workspaceID);
}

bool WorkspaceEditorModel::hasLocationMismatch() const
{
    const std::optional<WorkspaceDefinition>& saved = fields.savedDefinition.value();
    const std::shared_ptr<WorkspaceCoordinator> coordinator = coordinator_.lock();
    return saved && coordinator && coordinator->locationMismatchWorkspaceIDs().count(saved->workspaceID) != 0;
}

bool WorkspaceEditorModel::isSceneBusyElsewhere() const
{
    return sceneBusyCause().has_value();
}

std::optional<WorkspaceBusyCause> WorkspaceEditorModel::sceneBusyCause() const
{
    const std::optional<WorkspaceDefinition>& saved = fields.savedDefinition.value();
    const std::shared_ptr<WorkspaceCoordinator> coordinator = coordinator_.lock();
    // While this editor is itself busy, the coordinator is not asked, so the editor's own work is
    // not reported as coming from elsewhere. canSave therefore has to test isBusy separately.
    if (fields.isBusy.value() || !saved || !coordinator)
        return std::nullopt;
    return coordinator->busyCause(saved->workspaceID);
}

// The tests stop at the first failure. A new Scene passes the last one, since sceneBusyCause gives
// none without a saved definition.
bool WorkspaceEditorModel::canSave() const
{
    // A Scene without an application would do nothing when applied.
    return !isBlank(fields.name.value()) && !fields.applications.value().empty() && selectedScreen()
        && !fields.isBusy.value() && !isSceneBusyElsewhere();
}

// Returns copies in list order; the three groups below start from this result and erase from their
// own copy, leaving fields.choices untouched.
std::vector<WorkspaceApplicationChoice> WorkspaceEditorModel::filteredChoices() const
{
    std::vector<WorkspaceApplicationChoice> found;
    for (const WorkspaceApplicationChoice& choice : fields.choices.value()) {
        if (matchesQuery(choice, fields.query.value())) {
            found.push_back(choice);
        }
    }
    return found;
}

std::vector<WorkspaceApplicationChoice> WorkspaceEditorModel::choicesWithWindows() const
{
    std::vector<WorkspaceApplicationChoice> found = filteredChoices();
    const auto& windows = fields.applicationWindows.value();
    std::erase_if(found, [&](const WorkspaceApplicationChoice& choice) {
        const auto entry = windows.find(choice.application.rawValue);
        // An application with no entry and one whose list is empty are treated alike here;
        // launchOnlyChoices tells them apart.
        return entry == windows.end() || entry->second.empty();
    });
    return found;
}

std::vector<WorkspaceApplicationChoice> WorkspaceEditorModel::launchOnlyChoices() const
{
    std::vector<WorkspaceApplicationChoice> found = filteredChoices();
    const auto& windows = fields.applicationWindows.value();
    const auto& errors = fields.applicationWindowErrors.value();
    const auto& running = fields.runningIDs.value();
    std::erase_if(found, [&](const WorkspaceApplicationChoice& choice) {
        const QString& bundleIdentifier = choice.application.rawValue;
        // A failed read leaves it unknown whether windows exist, so the application is not offered
        // as launch-only, running or not.
        if (errors.count(bundleIdentifier) != 0) {
            return true;
        }
        const auto entry = windows.find(bundleIdentifier);
        // An empty list is a finding: the windows were read and there were none. A running
        // application with an empty list stays, a running one with no entry is dropped, and one
        // that is not running stays without an entry.
        const bool listedEmpty = entry != windows.end() && entry->second.empty();
        return !listedEmpty && running.count(bundleIdentifier) != 0;
    });
    return found;
}

std::vector<WorkspaceApplicationChoice> WorkspaceEditorModel::choicesWithWindowErrors() const
{
    std::vector<WorkspaceApplicationChoice> found = filteredChoices();
    const auto& errors = fields.applicationWindowErrors.value();
    std::erase_if(found, [&](const WorkspaceApplicationChoice& choice) {
        return errors.count(choice.application.rawValue) == 0;
    });
    return found;
}

std::optional<QString> WorkspaceEditorModel::message() const
{
    const std::optional<WorkspaceEditorMessage>& content = fields.messageContent.value();
    return content ? std::optional<QString>(workspaceEditorMessageText(*content)) : std::nullopt;
}

void WorkspaceEditorModel::showMessageText(const std::optional<QString>& text)
{
    requireMainActor("WorkspaceEditorModel::showMessageText");
    fields.messageContent.set(text ? std::optional<WorkspaceEditorMessage>(L10n::readyText(*text)) : std::nullopt);
}

void WorkspaceEditorModel::proposeName(const QString& name)
{
    requireMainActor("WorkspaceEditorModel::proposeName");
    // Both names start empty, so the first proposal is taken. After "Mail" is proposed, "Mail 2"
    // may replace it, but once the person types "Work" the two differ and proposals are ignored.
    // Typing the proposed name back makes it replaceable again.
    if (fields.savedDefinition.value() || fields.name.value() != fields.proposedName.value())
        return;
    // The proposal first: whoever hears of the name reads it as Sorvan's, not the person's.
    fields.proposedName.set(name);
    fields.name.set(name);
}

void WorkspaceEditorModel::applyRebindNotice(const WorkspaceDefinition& previous, const WorkspaceDefinition& updated)
{
    requireMainActor("WorkspaceEditorModel::applyRebindNotice");
    // An empty optional differs from any definition, so a new Scene ignores the notice, as does an
    // editor whose saved version has moved on.
    if (fields.savedDefinition.value() != previous) {
        return;
    }
    fields.savedDefinition.set(updated);
    // Equality with the old location means the person has not changed it. A location that differs
    // is kept, though savedDefinition and the message are still updated.
    if (fields.location.value() == previous.location) {
        fields.location.set(updated.location);
    }
    fields.messageContent.set(L10n::Message(QStringLiteral("原桌面已删除，Scene 已绑定到当前桌面。")));
}

// Leaves messageContent alone: showing the returned report is up to the caller.
WorkspaceEditorIssueReport WorkspaceEditorModel::reportIssue(WorkspaceEditorIssueKind kind, const L10n::Message& result,
                                                             const std::exception_ptr& error,
                                                             const QString& context) const
{
    requireMainActor("WorkspaceEditorModel::reportIssue");
    return reportWorkspaceEditorIssue(kind, result, error, context);
}

} // namespace sorvan
