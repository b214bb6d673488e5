#pragma once

#include <QString>
#include <QUrl>

#include <functional>
#include <vector>

class QObject;

namespace sorvan::platform {

// How an open panel starts and what it lets the user choose.
struct OpenPanelConfiguration {
    QUrl directory;                 // the folder it shows first
    QString prompt;                 // the title of its default button
    bool applicationsOnly = false;  // only application bundles can be chosen
};

// How an open panel ended: OK with the chosen items, or cancelled with none.
struct OpenPanelResult {
    bool ok = false;
    std::vector<QUrl> urls;
};

// The system's panel for choosing one item of the file system, run as a sheet on one of
// the program's windows. Main actor only.
class OpenPanel {
public:
    virtual ~OpenPanel() = default;

    // Shows the panel as a sheet on `window` (a top-level window of the program) and returns
    // at once; `completion` is called once, on the main actor, when the user ends the panel.
    // Nothing is shown or called when `window` is null.
    virtual void beginSheet(QObject* window, const OpenPanelConfiguration& configuration,
                            std::function<void(OpenPanelResult)> completion) = 0;
};

} // namespace sorvan::platform
