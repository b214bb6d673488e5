#pragma once

#include "platform/OpenPanel.h"
#include "platform/sim/views/SimDesktopTexts.h"

#include <QDialog>
#include <QPointer>

#include <memory>

namespace sorvan::platform {
class ApplicationBundles;
class ApplicationIcons;
class FolderEnumeration;
} // namespace sorvan::platform

namespace sorvan::sim {

// The simulated system's open panel: a window-modal sheet that lists one folder of the
// simulated file system at a time (the folders leading to the installed applications, and
// their bundles). A double click or the default button opens a folder or chooses an item; the
// path menu above the list goes back up. Its own texts are the simulated system's, in its
// language (SimDesktopTexts); the prompt is the caller's. Main actor only.
class SimOpenPanel final : public platform::OpenPanel {
public:
    // icons and bundles are optional: without them applications show no icon.
    SimOpenPanel(std::shared_ptr<const platform::FolderEnumeration> folders,
                 std::shared_ptr<const platform::ApplicationBundles> bundles,
                 std::shared_ptr<const platform::ApplicationIcons> icons, SimDesktopTexts texts = SimDesktopTexts());

    void beginSheet(QObject* window, const platform::OpenPanelConfiguration& configuration,
                    std::function<void(platform::OpenPanelResult)> completion) override;

    // The sheet showing now; null when none.
    QDialog* sheet() const { return sheet_; }

private:
    std::shared_ptr<const platform::FolderEnumeration> folders_;
    std::shared_ptr<const platform::ApplicationBundles> bundles_;
    std::shared_ptr<const platform::ApplicationIcons> icons_;
    SimDesktopTexts texts_;
    QPointer<QDialog> sheet_;
};

} // namespace sorvan::sim
