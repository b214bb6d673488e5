#pragma once

#include "foundation/Error.h"

#include <QString>
#include <QUuid>

namespace sorvan {

// A window that cannot be prepared for one of the Scene's panes; `detail` is already
// localised. The description names the Scene by its identifier.
class WorkspaceSessionPreparationError : public Error {
public:
    WorkspaceSessionPreparationError(const QUuid& workspaceID, QString detail)
        : workspaceID(workspaceID), detail(std::move(detail))
    {
    }

    QUuid workspaceID;
    QString detail;

    QString domain() const override;
    long long code() const override;
    // "Scene <identifier> · 准备展示：<detail>", the identifier in upper case.
    L10n::Message localizedDescription() const override;

    friend bool operator==(const WorkspaceSessionPreparationError& a, const WorkspaceSessionPreparationError& b)
    {
        return a.workspaceID == b.workspaceID && a.detail == b.detail;
    }
};

} // namespace sorvan
