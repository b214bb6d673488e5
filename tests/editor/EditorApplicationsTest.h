#pragma once

#include "EditorModelTest.h"
#include "HeldWindowAccess.h"

#include "platform/SystemWorkspace.h"

#include <memory>

namespace sorvan::test {

// The editor model over a coordinator whose window control a test can hold, with helpers for
// applications that are installed and running.
class EditorApplicationsTest : public EditorModelTest {
protected:
    void SetUp() override;

public:
    // Installed as /Applications/<name>.app and running under that name.
    sim::SimProcess runInstalled(const QString& bundleIdentifier, const QString& name,
                                 platform::ApplicationActivationPolicy policy =
                                     platform::ApplicationActivationPolicy::regular);
    void reload(WorkspaceEditorModel& model);
    // The identity of the desktop's window as the application list shows it.
    static WorkspaceWindowID listed(const WorkspaceEditorModel& model, const QString& bundleIdentifier,
                                    const sim::SimWindow& window);

    std::shared_ptr<HeldWindowAccess> held;
};

} // namespace sorvan::test
