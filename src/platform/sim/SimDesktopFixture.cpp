/*
 * Turns the JSON description of a simulated desktop into a SimDesktopSetup, refusing bad input at
 * the field that holds it. load reads the file and hands its text to parse, which works through
 * displays, processes, listed windows and browser windows in that order, because each section is
 * checked against the identifiers gathered from the ones before. Sets of display, Space, process
 * and window numbers carry this knowledge along, and a map holds the last accessibility element of
 * each process. Once all windows are in, the setup is checked as a whole, and the installed
 * applications follow. The code relies on Decoder::fail not returning.
 */
#include "platform/sim/SimDesktopFixture.h"

#include "foundation/Json.h"
#include "platform/FinderScripting.h"
#include "platform/sim/SimFixtureBehaviours.h"
#include "platform/sim/SimSetupProblem.h"

#include <QDir>
#include <QFile>
#include <QUrl>

#include <algorithm>

#include <cmath>
#include <map>
#include <set>

namespace sorvan::sim {

namespace {

using json::Decoder;

// What a desktop can hold, in points: a place or a size beyond it is no desktop's, and it
// would overflow the geometry drawn from it.
constexpr double farthest = 100'000;

double coordinate(const Decoder& d)
{
    const double value = d.number();
    // Written as a negated comparison so that NaN is refused too, since it compares false with
    // everything. The limits themselves pass: -100000 is accepted, 100000.5 is not.
    if (!(std::abs(value) <= farthest)) {
        d.fail(QStringLiteral("coordinates must lie within ±100000 points"));
    }
    return value;
}

// Unlike a coordinate, a size must be above zero: 0.5 passes, 0 and -1 do not. NaN fails here as
// well.
double extent(const Decoder& d)
{
    const double value = d.number();
    if (!(value > 0 && value <= farthest)) {
        d.fail(QStringLiteral("sizes must be positive and at most 100000 points"));
    }
    return value;
}

// The keys an object of the setup may hold: a misspelt one ("nmae") would leave the desktop
// on a default the file did not mean.
void requireKnownKeys(const Decoder& d, std::initializer_list<std::string_view> known)
{
    SimFixtureBehaviours::requireKnownKeys(d, known, QStringLiteral("unknown key"));
}

// A frame of a display or a window; it may lie off every display.
WorkspaceRect rect(const Decoder& d)
{
    requireKnownKeys(d, {"x", "y", "width", "height"});
    return {coordinate(d.field("x")), coordinate(d.field("y")), extent(d.field("width")), extent(d.field("height"))};
}

// The type of the fallback decides the type of the result, and `read` runs only when the field is
// there, so its checks never apply to the fallback.
template <typename T, typename Read>
T optionalOr(const Decoder& d, std::string_view key, T fallback, Read read)
{
    const std::optional<Decoder> field = d.optionalField(key);
    return field ? read(*field) : fallback;
}

// Adds the display's Spaces to `spaceIDs`, which is shared by all displays: a Space number used on
// one display is refused on the next. Windows are later checked against the same set, so the
// displays have to be read first.
SimDisplay display(const Decoder& d, std::set<std::uint64_t>& spaceIDs)
{
    requireKnownKeys(d, {"id", "uuid", "name", "frame", "visibleFrame", "vendorNumber", "modelNumber", "serialNumber",
                         "backingScaleFactor", "reportsScreenNumber", "spaces", "currentSpace"});
    SimDisplay display;
    display.id = d.field("id").uint32();
    if (const auto uuid = d.optionalField("uuid")) {
        display.uuid = uuid->string();
    }
    display.name = d.field("name").string();
    display.frame = rect(d.field("frame"));
    display.visibleFrame = rect(d.field("visibleFrame"));
    display.vendorNumber = d.field("vendorNumber").uint32();
    display.modelNumber = d.field("modelNumber").uint32();
    display.serialNumber = d.field("serialNumber").uint32();
    display.backingScaleFactor = d.field("backingScaleFactor").number();
    display.reportsScreenNumber = optionalOr(d, "reportsScreenNumber", true, [](const Decoder& f) { return f.boolean(); });
    for (const Decoder& s : d.field("spaces").elements()) {
        requireKnownKeys(s, {"id", "uuid", "type"});
        SimSpace space{s.field("id").uint64(), s.field("uuid").string(), s.field("type").int32()};
        // The test for 0 comes first, so 0 never enters the set; insert reports false in `second`
        // for a number already there.
        if (space.id == 0 || !spaceIDs.insert(space.id).second) {
            s.field("id").fail(QStringLiteral("Space numbers must be unique and not 0"));
        }
        display.spaces.push_back(space);
    }
    const Decoder current = d.field("currentSpace");
    display.currentSpace = current.uint64();
    // Searches this display's own list rather than `spaceIDs`, because a Space of another display
    // must not pass. A display with an empty list of Spaces therefore fails here.
    bool known = false;
    for (const SimSpace& space : display.spaces) {
        known = known || space.id == display.currentSpace;
    }
    if (!known) {
        current.fail(QStringLiteral("the current Space is not one of the display's Spaces"));
    }
    return display;
}

bool flag(const Decoder& d, std::string_view key, bool fallback)
{
    return optionalOr(d, key, fallback, [](const Decoder& f) { return f.boolean(); });
}

std::optional<QString> optionalText(const Decoder& d, std::string_view key)
{
    const std::optional<Decoder> field = d.optionalField(key);
    return field ? std::optional<QString>(field->string()) : std::nullopt;
}

// No value means the file sets no limit. When the object is there, both width and height are read
// as required fields.
std::optional<WorkspaceSize> optionalSize(const Decoder& d, std::string_view key)
{
    const std::optional<Decoder> field = d.optionalField(key);
    if (!field) {
        return std::nullopt;
    }
    // A size limit of 0 is no limit worth refusing, but a negative one is no size.
    const auto limit = [](const Decoder& value) {
        // Zero is let through here, which is why `extent` is not used for limits.
        const double number = value.number();
        if (!(number >= 0 && number <= farthest)) {
            value.fail(QStringLiteral("size limits must lie between 0 and 100000 points"));
        }
        return number;
    };
    requireKnownKeys(*field, {"width", "height"});
    return WorkspaceSize{limit(field->field("width")), limit(field->field("height"))};
}

// A process without the key counts as a regular application.
platform::ApplicationActivationPolicy activationPolicy(const Decoder& d)
{
    const std::optional<Decoder> field = d.optionalField("activationPolicy");
    if (!field) {
        return platform::ApplicationActivationPolicy::regular;
    }
    const QString name = field->string();
    if (name == QStringLiteral("regular")) {
        return platform::ApplicationActivationPolicy::regular;
    }
    if (name == QStringLiteral("accessory")) {
        return platform::ApplicationActivationPolicy::accessory;
    }
    // The last name is tested the other way round, so any text but the three known ones ends in
    // the error and only "prohibited" reaches the return below.
    if (name != QStringLiteral("prohibited")) {
        field->fail(QStringLiteral("expected \"regular\", \"accessory\" or \"prohibited\""));
    }
    return platform::ApplicationActivationPolicy::prohibited;
}

// Accepts the key "behaviour" without reading it: parse does that, because behaviours are kept by
// pid outside the process and only once the pid has proved unique.
SimProcess process(const Decoder& d)
{
    requireKnownKeys(d, {"pid", "bundleIdentifier", "name", "launchDate", "activationPolicy", "hidden", "bundlePath",
                         "behaviour"});
    SimProcess process{d.field("pid").int32(), d.field("bundleIdentifier").string(), d.field("name").string(),
                       d.field("launchDate").date()};
    process.activationPolicy = activationPolicy(d);
    process.hidden = flag(d, "hidden", false);
    process.bundlePath = optionalOr(d, "bundlePath", QString(), [](const Decoder& f) { return f.string(); });
    return process;
}

// Needs `pids` and `spaceIDs` complete, as it refuses an owner or a Space not in them.
// `lastElement` is carried from window to window. The key "behaviour" is allowed here but read by
// parse.
SimWindow window(const Decoder& d, const std::set<std::int32_t>& pids, const std::set<std::uint64_t>& spaceIDs,
                 std::map<std::int32_t, std::uint64_t>& lastElement)
{
    requireKnownKeys(d, {"number", "ownerPID", "layer", "bounds", "onScreen", "orderedIn", "spaces", "title",
                         "accessibilityElementID", "role", "subrole", "minimized", "fullScreen", "movable", "resizable",
                         "hasCloseButton", "minimumSize", "maximumSize", "document", "identifier", "behaviour"});
    SimWindow window;
    window.number = d.field("number").uint32();
    window.ownerPID = d.field("ownerPID").int32();
    if (!pids.count(window.ownerPID)) {
        d.field("ownerPID").fail(QStringLiteral("the owner is no listed process"));
    }
    window.layer = optionalOr(d, "layer", 0, [](const Decoder& f) { return f.int32(); });
    window.bounds = rect(d.field("bounds"));
    window.onScreen = optionalOr(d, "onScreen", true, [](const Decoder& f) { return f.boolean(); });
    window.orderedIn = optionalOr(d, "orderedIn", true, [](const Decoder& f) { return f.boolean(); });
    // The Spaces form a set, so one listed twice counts once.
    for (const Decoder& s : d.field("spaces").elements()) {
        if (!spaceIDs.count(s.uint64())) {
            s.fail(QStringLiteral("no display has this Space"));
        }
        window.spaces.insert(s.uint64());
    }
    window.title = optionalOr(d, "title", QString(), [](const Decoder& f) { return f.string(); });
    // A process not seen before starts at 0, so its first window gets element 1 by default. Three
    // windows of one process giving no element, 7 and none end up with 1, 7 and 8.
    std::uint64_t& last = lastElement[window.ownerPID];
    window.accessibilityElementID =
        optionalOr(d, "accessibilityElementID", last + 1, [](const Decoder& f) { return f.uint64(); });
    // Taking the greater of the two keeps a low number given by hand from pulling the count back,
    // which would let a later default repeat an element already used.
    last = std::max(last, window.accessibilityElementID);
    window.role = optionalOr(d, "role", window.role, [](const Decoder& f) { return f.string(); });
    // Asks for the key itself, so that leaving it out and setting it to null differ: without the
    // key the window keeps the subrole a SimWindow starts with.
    if (d.value().is_object() && d.value().contains("subrole")) {
        window.subrole = optionalText(d, "subrole");  // null: the window reports none
    }
    window.minimized = flag(d, "minimized", false);
    window.fullScreen = flag(d, "fullScreen", false);
    window.movable = flag(d, "movable", true);
    window.resizable = flag(d, "resizable", true);
    window.hasCloseButton = flag(d, "hasCloseButton", true);
    window.minimumSize = optionalSize(d, "minimumSize");
    window.maximumSize = optionalSize(d, "maximumSize");
    window.document = optionalText(d, "document");
    window.identifier = optionalText(d, "identifier");
    return window;
}

// The folder a browser window shows, as the file manager names it: a file URL ending in "/".
SimFileManagerTarget folderTarget(const Decoder& d)
{
    QString text = d.string();
    const QUrl url(text, QUrl::StrictMode);
    // Strict parsing refuses malformed URLs instead of repairing them, and the path must be
    // absolute. Whether the folder exists on disk is not looked at.
    if (!url.isValid() || !url.isLocalFile() || !url.path().startsWith(QLatin1Char('/'))) {
        d.fail(QStringLiteral("expected the file URL of a folder, such as \"file:///Users/ada/Downloads/\""));
    }
    if (!text.endsWith(QLatin1Char('/'))) {
        text += QLatin1Char('/');
    }
    return SimFileManagerTarget::folder(text);
}

// A browser window of the file manager, owned by `owner`: on one Space, collapsed or not, and
// named after its folder unless it has a title.
SimWindow browserWindow(const Decoder& d, std::int32_t owner, std::uint32_t number,
                        const std::set<std::uint64_t>& spaceIDs, std::map<std::int32_t, std::uint64_t>& lastElement)
{
    requireKnownKeys(d, {"number", "folder", "title", "collapsed", "bounds", "space"});
    // The number comes from the caller, which knows the numbers in use, and the title is filled in
    // there too, once the folder has been read.
    SimWindow window;
    window.number = number;
    window.ownerPID = owner;
    window.bounds = rect(d.field("bounds"));
    const Decoder space = d.field("space");
    if (!spaceIDs.count(space.uint64())) {
        space.fail(QStringLiteral("no display has this Space"));
    }
    window.spaces = {space.uint64()};
    window.minimized = flag(d, "collapsed", false);
    // Continues the count of the owner's listed windows: if they reached element 8, this window
    // gets 9. It cannot be set in the file.
    window.accessibilityElementID = ++lastElement[owner];
    return window;
}

SimOpenFailure openFailure(const Decoder& d)
{
    requireKnownKeys(d, {"domain", "code", "description"});
    return {d.field("domain").string(), d.field("code").int64(), d.field("description").string()};
}

SimInstalledApplication installedApplication(const Decoder& d)
{
    requireKnownKeys(d, {"bundleIdentifier", "path", "displayName", "processName", "windowsOnOpen", "windowDelaySeconds",
                         "openFailure", "openNeverAnswers", "backgroundOnly", "plainFile"});
    SimInstalledApplication app;
    app.bundleIdentifier = d.field("bundleIdentifier").string();
    app.path = d.field("path").string();
    // The fields being present is not enough, as an empty text would pass for one; both are
    // checked together, so the error points at the application rather than at either field.
    if (app.bundleIdentifier.isEmpty() || app.path.isEmpty()) {
        d.fail(QStringLiteral("an installed application needs a bundle identifier and a path"));
    }
    app.displayName = d.field("displayName").string();
    app.processName = d.field("processName").string();
    if (const auto windows = d.optionalField("windowsOnOpen")) {
        for (const Decoder& w : windows->elements()) {
            requireKnownKeys(w, {"bounds", "title"});
            // Only bounds and title come from the file. Number, owner and Spaces are not known
            // before the application opens the window, so they stay as a SimWindow starts with
            // them.
            SimWindow window;
            window.bounds = rect(w.field("bounds"));
            window.title = optionalOr(w, "title", QString(), [](const Decoder& f) { return f.string(); });
            app.windowsOnOpen.push_back(window);
        }
    }
    // Without the key the delay keeps the value SimInstalledApplication starts with.
    if (const auto delay = d.optionalField("windowDelaySeconds")) {
        app.windowDelay = SimFixtureBehaviours::seconds(*delay);
    }
    if (const auto failure = d.optionalField("openFailure")) {
        app.openFailure = openFailure(*failure);
    }
    app.openNeverAnswers = flag(d, "openNeverAnswers", false);
    app.backgroundOnly = flag(d, "backgroundOnly", false);
    app.plainFile = flag(d, "plainFile", false);
    return app;
}

// What a desktop gets wrong about itself, at the window's field (or the window, for a field
// the fixture left to its default).
void requireConsistency(const Decoder& root, const SimDesktopSetup& setup)
{
    const std::vector<SimSetupProblem> problems = setupProblems(setup);
    if (problems.empty()) {
        return;
    }
    // Only the first problem is reported; the next one shows once that is mended and the file is
    // read again.
    const SimSetupProblem& first = problems.front();
    // The file manager's browser windows follow the listed windows.
    const std::vector<Decoder> listed = root.field("windows").elements();
    // Relies on setup.windows holding the listed windows first and the browser windows after them,
    // each in file order. With 3 listed windows, problem window 4 is browser window 4 - 3 = 1, the
    // second one.
    const Decoder window = first.window < listed.size()
        ? listed[first.window]
        : root.field("fileManagerWindows").elements().at(first.window - listed.size());
    const std::string field = first.field.toStdString();
    // A field left to its default has no place in the file to point at, so the error then falls on
    // the whole window.
    if (window.has(field)) {
        window.field(field).fail(first.description);
    }
    window.fail(first.description);
}

} // namespace

namespace {

// A misspelt key ("displys", or a caller's "hoem") would otherwise be ignored without a word:
// the desktop, or the program, would run on defaults the file did not mean.
void refuseUnknownKeys(const Decoder& d, const QStringList& moreKeys)
{
    // A top-level key that parse starts to read must be added here as well, or files using it are
    // refused.
    static const QStringList fixtureKeys{
        QStringLiteral("osVersion"),         QStringLiteral("separateSpaces"),
        QStringLiteral("displays"),          QStringLiteral("processes"),
        QStringLiteral("windows"),           QStringLiteral("frontmostPID"),
        QStringLiteral("fileManagerWindows"), QStringLiteral("installedApplications"),
        QStringLiteral("accessibilityTrusted"), QStringLiteral("switchesToApplicationSpace"),
    };
    // `moreKeys` lets a caller keep settings of its own in the same file; they are let through
    // here but not read.
    for (const auto& [key, value] : d.members()) {
        if (!fixtureKeys.contains(key) && !moreKeys.contains(key)) {
            value.fail(QStringLiteral("unknown key"));
        }
    }
}

} // namespace

SimDesktopSetup SimDesktopFixture::parse(const QByteArray& text, const QStringList& moreKeys)
{
    const json::Value root = json::parse(text);
    const Decoder d(root);
    // Comes before any field is read, so that a misspelt required key is reported where it stands
    // and not merely as a missing one.
    refuseUnknownKeys(d, moreKeys);
    SimDesktopSetup setup;
    setup.osVersion = d.field("osVersion").string();
    setup.separateSpaces = d.field("separateSpaces").boolean();
    setup.switchesToApplicationSpace = flag(d, "switchesToApplicationSpace", true);

    std::set<std::uint32_t> displayIDs;
    std::set<std::uint64_t> spaceIDs;
    for (const Decoder& entry : d.field("displays").elements()) {
        setup.displays.push_back(display(entry, spaceIDs));
        // The display is already in the setup when its number is checked, which does no harm: a
        // failure abandons the whole setup.
        if (!displayIDs.insert(setup.displays.back().id).second) {
            entry.field("id").fail(QStringLiteral("display numbers must be unique"));
        }
    }
    std::set<std::int32_t> pids;
    for (const Decoder& entry : d.field("processes").elements()) {
        setup.processes.push_back(process(entry));
        const std::int32_t pid = setup.processes.back().pid;
        if (!pids.insert(pid).second) {
            entry.field("pid").fail(QStringLiteral("process identifiers must be unique"));
        }
        if (const auto behaviour = entry.optionalField("behaviour")) {
            // Stored after the check for a repeated pid, so one process cannot overwrite the
            // behaviour of another.
            setup.behaviours.applications[pid] = SimFixtureBehaviours::application(*behaviour);
        }
    }
    setup.frontmostPID = optionalOr(d, "frontmostPID", 0, [](const Decoder& f) { return f.int32(); });
    // Zero is exempt from the check, being the value used when the file names no frontmost
    // process.
    if (setup.frontmostPID != 0 && !pids.count(setup.frontmostPID)) {
        d.field("frontmostPID").fail(QStringLiteral("no listed process has this pid"));
    }
    setup.accessibilityTrusted = flag(d, "accessibilityTrusted", true);
    // Listed windows and browser windows share both of these, so window numbers are unique across
    // the two lists and element numbers run on from one to the other.
    std::set<std::uint32_t> numbers;
    std::map<std::int32_t, std::uint64_t> lastElement;
    for (const Decoder& entry : d.field("windows").elements()) {
        setup.windows.push_back(window(entry, pids, spaceIDs, lastElement));
        const std::uint32_t number = setup.windows.back().number;
        if (number == 0 || !numbers.insert(number).second) {
            entry.field("number").fail(QStringLiteral("window numbers must be unique and not 0"));
        }
        if (const auto behaviour = entry.optionalField("behaviour")) {
            setup.behaviours.windows[number] = SimFixtureBehaviours::window(*behaviour);
        }
    }
    if (const auto browsers = d.optionalField("fileManagerWindows")) {
        // Takes the first process with the file manager's bundle identifier as owner of every
        // browser window. The iterator stays valid because no process is added after this point.
        const auto owner = std::find_if(setup.processes.begin(), setup.processes.end(), [](const SimProcess& p) {
            return p.bundleIdentifier == platform::FinderScripting::bundleIdentifier;
        });
        // Checked before the list is walked, so even an empty "fileManagerWindows" needs the file
        // manager among the processes.
        if (owner == setup.processes.end()) {
            browsers->fail(QStringLiteral("no listed process is the file manager (\"%1\")")
                               .arg(platform::FinderScripting::bundleIdentifier));
        }
        for (const Decoder& entry : browsers->elements()) {
            // One above the greatest number so far, which is the last in the ordered set: after 12
            // and 40 comes 41. A later entry that asks for 41 itself is then refused, so the order
            // of the entries matters.
            std::uint32_t number = numbers.empty() ? 1 : *numbers.rbegin() + 1;
            if (const auto given = entry.optionalField("number")) {
                number = given->uint32();
                if (number == 0 || numbers.count(number)) {
                    given->fail(QStringLiteral("window numbers must be unique and not 0"));
                }
            }
            numbers.insert(number);
            SimWindow window = browserWindow(entry, owner->pid, number, spaceIDs, lastElement);
            const SimFileManagerTarget target = folderTarget(entry.field("folder"));
            const QString folderName = QDir(QUrl(target.url).path()).dirName();
            window.title = optionalOr(entry, "title", folderName, [](const Decoder& f) { return f.string(); });
            // The folder is kept beside the windows, under the window's number, because a
            // SimWindow itself does not carry it here.
            setup.behaviours.browserWindows[number] = target;
            setup.windows.push_back(std::move(window));
        }
    }
    // Has to wait until both kinds of window are in the setup, since it finds a faulty one in the
    // file by its position among them all.
    requireConsistency(d, setup);
    if (const auto installed = d.optionalField("installedApplications")) {
        std::set<QString> bundles;
        for (const Decoder& entry : installed->elements()) {
            setup.installedApplications.push_back(installedApplication(entry));
            // Compares bundle identifiers only; two applications may share a path or a name.
            if (!bundles.insert(setup.installedApplications.back().bundleIdentifier).second) {
                entry.field("bundleIdentifier").fail(QStringLiteral("an application is installed once"));
            }
        }
    }
    return setup;
}

// Hands parse no further keys, so a caller with keys of its own in the file has to read the text
// and call parse itself.
SimDesktopSetup SimDesktopFixture::load(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        // Carries the system's reason for the failure; the first argument is empty because no
        // place in the JSON is at fault.
        throw json::DecodeError(QString(), QStringLiteral("cannot read %1: %2").arg(path, file.errorString()));
    }
    return parse(file.readAll());
}

// Only builds the path; a file that is not there shows up when load tries to open it.
QString SimDesktopFixture::defaultFixturePath(const QString& resourceDirectory)
{
    return QDir(resourceDirectory).filePath(QStringLiteral("sim/default-desktop.json"));
}

} // namespace sorvan::sim
