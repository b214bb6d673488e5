#pragma once

#include "editor/WorkspaceEditorModel.h"
#include "foundation/SorvanIdentity.h"
#include "platform/WindowSystem.h"

namespace sorvan::test {

// The editor's application scan over a test's simulated desktop, as the program sets it up.
inline WorkspaceEditorApplicationScan editorScan(Executor executor, const platform::WindowSystem& system)
{
    return WorkspaceEditorApplicationScan{
        std::move(executor), ApplicationFolderScanServices{system.folders, system.bundles, system.workspace,
                                                           QUrl::fromLocalFile(QStringLiteral("/Users/tester")),
                                                           sorvanBundleIdentifier}};
}

} // namespace sorvan::test
