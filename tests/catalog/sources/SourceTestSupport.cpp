/*
 * Gives the catalogue source tests readable failure output, builders for processes and windows,
 * and fakes for the interfaces a source reads from. The PrintTo overloads turn variant values into
 * short text for GoogleTest, while the describe overloads fold a whole result into one line that a
 * test can compare with a string. The fakes answer from public fields that the test fills
 * beforehand, and several record their calls there too. The two source fakes draw their planned
 * reads through nextRead and can be held at a gate, so the test decides when a read finishes.
 */
#include "SourceTestSupport.h"

#include "localisation/L10n.h"
#include "localisation/testing/SimplifiedChineseEnvironment.h"

#include <QTimeZone>

#include <cctype>
#include <cstdio>
#include <utility>

namespace sorvan {

// The overloads stand in namespace sorvan, beside the types they print, because GoogleTest finds
// PrintTo by argument-dependent lookup; moved into sorvan::test they would no longer be found that
// way.
void PrintTo(const WindowBooleanState& state, std::ostream* os)
{
    *os << argumentText(state).toStdString();
}

void PrintTo(const LiveWindowReadState& state, std::ostream* os)
{
    // get_if gives null unless that alternative is held, so the last branch prints "current" for
    // whatever is neither stale nor unavailable. A further alternative would print as current with
    // no compile error.
    if (const auto* stale = std::get_if<LiveWindowReadState::Stale>(&state.cases()))
        *os << "stale(\"" << stale->reason.toStdString() << "\")";
    else if (const auto* unavailable = std::get_if<LiveWindowReadState::Unavailable>(&state.cases()))
        *os << "unavailable(\"" << unavailable->reason.toStdString() << "\")";
    else
        *os << "current";
}

void PrintTo(const LiveWindowDesktopMembership& membership, std::ostream* os)
{
    // Only two memberships have words of their own. Another one prints as its zero-based position
    // in the variant, so a failure message still tells such cases apart.
    if (const auto* unknown = std::get_if<LiveWindowDesktopMembership::Unknown>(&membership.cases()))
        *os << "unknown(\"" << unknown->reason.toStdString() << "\")";
    else if (std::holds_alternative<LiveWindowDesktopMembership::VerifiedCurrent>(membership.cases()))
        *os << "verifiedCurrent";
    else
        *os << "case " << membership.cases().index();
}

void PrintTo(const WindowListingEligibility& eligibility, std::ostream* os)
{
    if (const auto* excluded = std::get_if<WindowListingEligibility::Excluded>(&eligibility.cases()))
        *os << "excluded(\"" << excluded->reason.toStdString() << "\")";
    else if (const auto* unknown = std::get_if<WindowListingEligibility::Unknown>(&eligibility.cases()))
        *os << "unknown(\"" << unknown->reason.toStdString() << "\")";
    else
        *os << "eligible";
}

void PrintTo(const WorkspaceControlError& error, std::ostream* os)
{
    *os << "WorkspaceControlError(\"" << error.errorDescription().toStdString() << "\")";
}

} // namespace sorvan

namespace sorvan::test {

namespace {

// GoogleTest takes ownership of the environment and deletes it, so nothing here may delete the
// pointer. Registering it during static initialisation puts it in place before the tests run,
// without a change to main.
const auto* const simplifiedChinese = ::testing::AddGlobalTestEnvironment(new SimplifiedChineseEnvironment);

// A task with no work, for callbacks such as recordInto's that must return one.
Task<void> done()
{
    co_return;
}

// Removes the front plan only while another stands behind it: with plans A and B, successive calls
// get A, B, B.
template <class Read> Read nextRead(std::deque<Read>& reads)
{
    // Calling front() on an empty deque is undefined behaviour; the exception turns a forgotten
    // plan into a readable message.
    if (reads.empty())
        throw std::logic_error("the fake source has no read planned");
    Read read = reads.front();
    // The copy has to be taken before this, since pop_front destroys the element that front()
    // refers to.
    if (reads.size() > 1)
        reads.pop_front();
    return read;
}

// Pads to at least two digits: 15 gives "0x0f" and 511 gives "0x1ff". The longest result,
// "0xffff", takes seven characters with its terminator and so fits the buffer.
std::string hex(std::uint16_t value)
{
    char buffer[8];
    std::snprintf(buffer, sizeof buffer, "0x%02x", unsigned(value));
    return buffer;
}

std::string describe(const LiveWindowObservation& observation)
{
    std::string line;
    const auto& identity = observation.sourceIdentity.cases();
    // A Finder window reads "finder" and its source number. That last branch uses std::get, which
    // throws if the identity holds yet another kind, instead of labelling it wrongly.
    if (const auto* ax = std::get_if<LiveWindowSourceIdentity::Accessibility>(&identity))
        line = "ax" + std::to_string(ax->identity.token.rawValue);
    else if (const auto* ws = std::get_if<LiveWindowSourceIdentity::WindowServer>(&identity))
        line = "ws" + std::to_string(ws->windowID);
    else
        line = "finder" + std::to_string(std::get<LiveWindowSourceIdentity::Finder>(identity).sourceWindowID);
    if (observation.window.windowServerIdentity)
        line += "=" + std::to_string(observation.window.windowServerIdentity->cgWindowID);
    const auto& state = observation.window.readState.cases();
    // Stale is what remains once current and unavailable are ruled out. The reasons are left out
    // of the line, so a test about a reason must look at the read state itself.
    line += std::holds_alternative<LiveWindowReadState::Current>(state)   ? " current"
        : std::holds_alternative<LiveWindowReadState::Unavailable>(state) ? " unavailable"
                                                                          : " stale";
    return line + " " + hex(observation.window.capabilities.rawValue());
}

template <class Range, class Describe> std::string listOf(const Range& range, Describe&& describeOne)
{
    std::string text = "[";
    bool first = true;
    for (const auto& element : range) {
        // The separator goes before each element except the first, so an empty range gives "[]"
        // and the numbers 7 and 8 give "[7, 8]".
        if (!first)
            text += ", ";
        first = false;
        text += describeOne(element);
    }
    return text + "]";
}

const char* mappingCase(const FinderCGWindowMappingState& state)
{
    // Indexed by the variant's position, so the names must keep the order and number of the
    // alternatives in FinderCGWindowMappingState.
    static const char* const names[] = {
        "mapped", "notFound", "ownerPIDMismatch", "duplicateCandidates", "inventoryUnavailable", "notEvaluated"};
    return names[state.cases().index()];
}

} // namespace

// GoogleTest accepts only letters, digits and underscores in a parameterised test's name, and
// wants names unique within a suite. Since separators vanish, "a b" and "a-b" would both become AB
// and clash.
std::string caseName(const char* words)
{
    std::string name;
    bool wordStart = true;
    for (const char* c = words; *c != 0; ++c) {
        // The character functions are undefined for negative values other than EOF, which a plain
        // char can hold for bytes outside ASCII.
        const auto ch = static_cast<unsigned char>(*c);
        if (std::isalnum(ch) == 0) {
            wordStart = true;
            continue;
        }
        name += wordStart ? static_cast<char>(std::toupper(ch)) : static_cast<char>(ch);
        wordStart = false;
    }
    return name;
}

QDateTime at(int seconds)
{
    // Fixed to UTC, so the value doesn't depend on the machine's time zone: at(90) is 08:01:30,
    // and a negative argument gives a time before eight.
    return QDateTime(QDate(2024, 5, 1), QTime(8, 0), QTimeZone::utc()).addSecs(seconds);
}

QString text(const char* key)
{
    // Goes through the lookup instead of returning the key directly, so the result depends on the
    // language in force.
    return L10n::text(L10n::Message(QString::fromUtf8(key)));
}

RunningApplicationSnapshot runningApplication(const char* bundleIdentifier, std::int32_t pid,
                                              std::optional<QDateTime> launchDate, bool regular)
{
    const QString bundle = QString::fromUtf8(bundleIdentifier);
    // The display name is the part after the last dot: "com.example.alpha" is called "alpha", and
    // an identifier without a dot is used whole.
    return {bundle, bundle.section(QLatin1Char('.'), -1), pid, regular, std::move(launchDate)};
}

LiveProcessIdentity processOf(const RunningApplicationSnapshot& application)
{
    return {application.bundleIdentifier, application.processIdentifier, application.launchDate};
}

WorkspaceWindow inspectedWindow(const RunningApplicationSnapshot& application, std::int32_t token,
                                std::optional<std::uint32_t> exact, const QString& title)
{
    // Process id and launch date come from the same snapshot that processOf reads, so the window
    // and that identity agree on the process instance.
    const WorkspaceWindowID id{{application.bundleIdentifier, application.localizedName},
                               application.processIdentifier,
                               token,
                               application.launchDate};
    const WindowBooleanState no = WindowBooleanState::value(false);
    const WindowBooleanState yes = WindowBooleanState::value(true);
    // Filled by position. Neighbouring members share a type, so a member added or moved in
    // WorkspaceWindow can shift these values without a compile error.
    WorkspaceWindow window{id,    title,        {{10.5, 20}, {640, 480}},
                           false, true,         true,
                           true,  std::nullopt, WorkspaceWindowMatch(),
                           no,    no,           exact,
                           {},    yes,          yes};
    // A window built here has either an exact number or a diagnostic saying why it has none.
    if (!exact)
        window.identityDiagnostics.push_back(QStringLiteral("_AXUIElementGetWindow 失败"));
    return window;
}

WindowServerWindow serverWindow(std::uint32_t number, std::int32_t ownerPID, std::optional<bool> onScreen,
                                std::optional<QString> name, bool withBounds)
{
    // Members are set by name, so whatever isn't assigned below keeps the record's default.
    WindowServerWindow window;
    window.cgWindowID = number;
    window.ownerPID = ownerPID;
    window.windowName = std::move(name);
    if (withBounds)
        window.bounds = WindowServerBounds{100, 200, 300, 400};
    window.isOnScreen = onScreen;
    return window;
}

// Tries the cases that have a compact form and falls back on the failure's own message. An
// enumeration failure of process 20 in operation "list" reads "applicationEnumeration(20: list)".
std::string describe(const LiveWindowSourceFailure& failure)
{
    const auto& cases = failure.cases();
    if (const auto* application = std::get_if<LiveWindowSourceFailure::ApplicationEnumeration>(&cases)) {
        return "applicationEnumeration(" + std::to_string(application->process.processIdentifier) + ": "
            + application->error.operation.toStdString() + ")";
    }
    if (const auto* unexpected = std::get_if<LiveWindowSourceFailure::Unexpected>(&cases)) {
        // The parentheses are needed because + binds more tightly than ?:. A failure tied to no
        // process prints "nil".
        return "unexpected(" + (unexpected->process ? std::to_string(unexpected->process->processIdentifier) : "nil")
            + ": " + unexpected->error.domain.toStdString() + ")";
    }
    if (const auto* unverified = std::get_if<LiveWindowSourceFailure::FinderIdentityUnverified>(&cases)) {
        return "finderIdentityUnverified" + listOf(unverified->failures, [](const FinderIdentityMappingFailure& f) {
                   return std::to_string(f.sourceWindowID) + " " + mappingCase(f.state);
               });
    }
    if (const auto* bounds = std::get_if<LiveWindowSourceFailure::FinderWindowBoundsUnavailable>(&cases)) {
        return "finderWindowBoundsUnavailable"
            + listOf(bounds->sourceWindowIDs, [](std::int64_t id) { return std::to_string(id); });
    }
    return failure.message().toStdString();
}

std::string describe(const LiveWindowSourceResult& result)
{
    const auto& cases = result.cases();
    if (const auto* failed = std::get_if<LiveWindowSourceResult::Failed>(&cases))
        return "failed: " + describe(failed->failure);
    // A bare snapshot carries no coverage, so the word "snapshot" stands where an enumeration
    // shows its completeness.
    if (const auto* bare = std::get_if<LiveWindowSourceResult::Snapshot>(&cases))
        return "snapshot " + listOf(bare->observations, [](const auto& o) { return describe(o); });
    const WindowEnumerationSnapshot& read = std::get<LiveWindowSourceResult::Enumeration>(cases).snapshot;
    static const char* const completeness[] = {"verified", "partial", "unknown"};
    // The enumerator's value is the index, so the names must follow the order in which the
    // enumerators are declared.
    std::string line = completeness[int(read.coverage.completeness)];
    line += " " + listOf(read.observations, [](const auto& o) { return describe(o); });
    // Empty lists add nothing to the line; one confirmed disappearance of window 102 would append
    // " gone [102]".
    if (!read.failures.empty())
        line += " failures " + listOf(read.failures, [](const LiveWindowSourceFailure& f) { return describe(f); });
    if (!read.confirmedDisappearances.empty()) {
        line += " gone " + listOf(read.confirmedDisappearances, [](const WorkspaceWindowDisappearance& d) {
                    return std::to_string(d.windowServerID);
                });
    }
    return line;
}

QString describe(const WindowCatalogRefreshProgress& progress)
{
    QString line =
        progress.category == OverviewCategory::finder ? QStringLiteral("finder") : QStringLiteral("application");
    line += progress.isComplete ? QStringLiteral(" complete") : QStringLiteral(" partial");
    if (progress.application)
        line += QStringLiteral(" of ") + progress.application->applicationBundleIdentifier;
    // Tested apart from the application above, so one line can carry both.
    if (progress.catalogError)
        line += QStringLiteral(" refused: ") + progress.catalogError->description;
    return line;
}

OverviewCatalogRefreshing::Progress recordInto(QStringList& log)
{
    // The callback holds a reference to the list, so the list must outlive every use of the
    // callback.
    return [&log](WindowCatalogRefreshProgress progress) {
        log << describe(progress);
        return done();
    };
}

Task<std::vector<WorkspaceWindow>> FakeWindowAccess::windows(WorkspaceApplication application,
                                                             std::optional<std::int32_t> pid, bool requireComplete)
{
    // Logged before the answer is looked up, so a call that ends in an error is in the log too.
    // The arguments are substituted in one pass, so a title containing "%1" stays as it is.
    calls << QStringLiteral("windows %1 %2 %3 %4")
                 .arg(application.rawValue, application.title, pid ? QString::number(*pid) : QStringLiteral("any"),
                      requireComplete ? QStringLiteral("complete") : QStringLiteral("incomplete"));
    // A call without a process id gets the empty answer, even when answers are set for some
    // processes.
    const Answer answer = pid && answers.contains(*pid) ? answers.at(*pid) : Answer{};
    if (answer.error)
        std::rethrow_exception(answer.error);
    co_return answer.windows;
}

Task<std::vector<WorkspaceWindowDisappearance>>
FakeWindowAccess::confirmedDisappearances(WorkspaceApplication application, std::int32_t pid)
{
    calls << QStringLiteral("disappearances %1 %2").arg(application.rawValue).arg(pid);
    // Each planned list is handed out once and a second call for the process gets an empty one.
    // The subscript creates an entry for an unknown process, and the erase below removes it again.
    std::vector<WorkspaceWindowDisappearance> handedOut = std::move(disappearances[pid]);
    disappearances.erase(pid);
    co_return handedOut;
}

Task<std::vector<RunningApplicationSnapshot>> FakeRunningApplications::snapshots()
{
    co_return applications;
}

Task<WindowServerInventoryResult> FakeInventory::loadInventory()
{
    ++loads;
    co_return result;
}

Task<std::vector<FinderWindowSnapshot>> FakeEnumerator::enumerateWindows()
{
    // A planned failure wins over any windows set; reconcileWindowIDs doesn't look at it.
    if (failure)
        throw *failure;
    co_return windows;
}

Task<std::vector<std::int64_t>> FakeEnumerator::reconcileWindowIDs()
{
    // Taken from the same list as enumerateWindows, so the two agree unless a test changes the
    // windows in between.
    std::vector<std::int64_t> ids;
    for (const FinderWindowSnapshot& window : windows)
        ids.push_back(window.sourceWindowID);
    co_return ids;
}

Task<FinderProcessResolutionResult> FakeProcessResolver::resolve()
{
    co_return result;
}

Task<LiveWindowSourceResult> FakeFinderSource::loadObservations()
{
    // Counted before the gate, so a test can see that a call has arrived while it is still held.
    ++calls;
    // The plan is taken before waiting, so overlapping calls get their plans in call order,
    // whichever gate opens first. Being a copy, it also survives changes to the deque while the
    // call is suspended.
    const Read read = nextRead(reads);
    if (read.gate)
        co_await read.gate->wait();
    co_return read.result;
}

Task<ApplicationLiveWindowRead> FakeApplicationSource::loadObservations(std::optional<LiveProcessIdentitySet> processes,
                                                                        ResultCallback onResult)
{
    // Recorded before the wait, and also when there is no filter.
    filters.push_back(processes);
    const Read read = nextRead(reads);
    if (read.gate)
        co_await read.gate->wait();
    ApplicationLiveWindowRead outcome;
    // Not filtered: the test's whole set is returned even when only some processes were asked for.
    outcome.runningProcesses = read.runningProcesses;
    for (const ApplicationLiveWindowResult& result : read.results) {
        const auto& process = std::get<WindowCatalogSourceID::Application>(result.source.cases()).process;
        // No filter lets every result through, whereas an empty set lets none through.
        if (processes && !processes->contains(process))
            continue;
        outcome.sources.insert(result.source);
        outcome.results.push_back(result);
        // Awaited one at a time in planned order, so a callback that suspends holds back the
        // results after it.
        co_await onResult(result.source, result.result);
    }
    co_return outcome;
}

} // namespace sorvan::test
