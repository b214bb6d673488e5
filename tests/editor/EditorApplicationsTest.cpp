/*
 * Puts a HeldWindowAccess around the window access of the base fixture, so that a test can hold
 * window control, and offers the steps that tests of running applications share. A typical path is
 * to launch an application in the simulated desktop, reload the model's list, then look up a
 * window's identity there.
 */
#include "EditorApplicationsTest.h"

#include <stdexcept>

namespace sorvan::test {

void EditorApplicationsTest::SetUp()
{
    EditorModelTest::SetUp();
    // The wrapper needs the access that the base SetUp provided, and the coordinator is built
    // after the swap so that it works over the wrapper.
    held = std::make_shared<HeldWindowAccess>(windowAccess);
    windowAccess = held;
    buildCoordinator();
}

sim::SimProcess EditorApplicationsTest::runInstalled(const QString& bundleIdentifier, const QString& name,
                                                     platform::ApplicationActivationPolicy policy)
{
    installApp(bundleIdentifier, name);
    return sim().desktop().launchProcess(
        sim::SimProcess{0, bundleIdentifier, name, QDateTime::fromSecsSinceEpoch(1'790'000'000, Qt::UTC), policy});
}

void EditorApplicationsTest::reload(WorkspaceEditorModel& model)
{
    run(model.reloadApplications());
}

WorkspaceWindowID EditorApplicationsTest::listed(const WorkspaceEditorModel& model, const QString& bundleIdentifier,
                                                 const sim::SimWindow& window)
{
    const auto& windows = model.fields.applicationWindows.value();
    const auto entry = windows.find(bundleIdentifier);
    if (entry != windows.end()) {
        for (const WorkspaceEditorWindowRow& row : entry->second) {
            if (row.window.exactWindowID == window.number) {
                return row.id();
            }
        }
    }
    // Throwing ends the test at the lookup, for instance when the list was not reloaded after the
    // window appeared.
    throw std::invalid_argument("listed: the application list does not show the window");
}

} // namespace sorvan::test
