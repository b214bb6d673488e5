#pragma once

#include <QImage>
#include <QString>

#include <optional>

namespace sorvan {

// What one pane shows in its header: the member application's name (and the window's title
// once one is attached) and the application's icon, when the system knows one.
struct WorkspacePanePresentation {
    QString title;
    std::optional<QImage> icon;

    friend bool operator==(const WorkspacePanePresentation&, const WorkspacePanePresentation&) = default;
};

} // namespace sorvan
