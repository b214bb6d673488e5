#pragma once

#include "platform/UserDirectories.h"

#include <QString>

namespace sorvan::sim {

// The simulated user's folders: a home folder of the setup's choosing, outside the real
// home, with "Library/Application Support" inside it.
class SimUserDirectories final : public platform::UserDirectories {
public:
    // `namesApplicationSupport` false: the file manager names no Application Support folder.
    explicit SimUserDirectories(QString homePath, bool namesApplicationSupport = true);

    std::vector<QUrl> applicationSupportDirectories() const override;
    QUrl homeDirectory() const override;

private:
    QString homePath_;
    bool namesApplicationSupport_;
};

} // namespace sorvan::sim
