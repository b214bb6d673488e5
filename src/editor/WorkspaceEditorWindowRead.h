#pragma once

#include "foundation/Task.h"
#include "system/windows/WorkspaceConfigurationWindowAccess.h"
#include "system/windows/records/WorkspaceApplication.h"
#include "system/windows/records/WorkspaceWindow.h"

#include <exception>
#include <optional>
#include <utility>
#include <vector>

namespace sorvan {

// One read of an application's windows as the editor lists them, its failure kept as a value
// so that the editor reports it instead of ending.
struct WorkspaceEditorWindowRead {
    std::optional<std::vector<WorkspaceWindow>> windows;
    std::exception_ptr error;
};

// The eligible windows of every running process of the application, on the window-control
// actor; resumes on the caller's executor.
inline Task<WorkspaceEditorWindowRead> readEditorWindows(WorkspaceConfigurationWindowAccess& access,
                                                         WorkspaceApplication application)
{
    WorkspaceEditorWindowRead read;
    try {
        read.windows = co_await access.configurationWindows(std::move(application), std::nullopt, false);
    } catch (...) {
        read.error = std::current_exception();
    }
    co_return read;
}

} // namespace sorvan
