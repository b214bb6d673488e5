#pragma once

#include "foundation/MainExecutor.h"
#include "platform/SystemWorkspace.h"
#include "system/finder/FinderProcessResolving.h"

#include <QString>

#include <memory>

namespace sorvan {

// The file-manager process among the running applications: the ones with its bundle
// identifier, read on the main actor, where the running-application list is read.
class RunningFinderProcessResolver final : public FinderProcessResolving {
public:
    // The file manager's bundle identifier, which the composition root passes.
    static inline const QString defaultFinderBundleIdentifier = QStringLiteral("com.apple.finder");

    RunningFinderProcessResolver(QString finderBundleIdentifier, std::shared_ptr<platform::SystemWorkspace> workspace,
                                 MainExecutor mainActor);

    const QString& finderBundleIdentifier() const { return finderBundleIdentifier_; }

    // None: finderProcessNotFound; one: available; several: finderProcessAmbiguous with
    // every id, ascending. Callable from any task; the caller resumes on its own executor.
    Task<FinderProcessResolutionResult> resolve() override;

private:
    QString finderBundleIdentifier_;
    std::shared_ptr<platform::SystemWorkspace> workspace_;
    MainExecutor mainActor_;
};

} // namespace sorvan
