/*
 * Builds the simulated user's folder URLs from one home path.
 */
#include "platform/sim/SimUserDirectories.h"

#include <QDir>

namespace sorvan::sim {

// Cleaning drops a trailing slash, since the methods append their own: "/tmp/home/" is kept as
// "/tmp/home".
SimUserDirectories::SimUserDirectories(QString homePath, bool namesApplicationSupport)
    : homePath_(QDir::cleanPath(std::move(homePath))), namesApplicationSupport_(namesApplicationSupport)
{
}

std::vector<QUrl> SimUserDirectories::applicationSupportDirectories() const
{
    if (!namesApplicationSupport_)
        return {};
    return {QUrl::fromLocalFile(homePath_ + QStringLiteral("/Library/Application Support/"))};
}

QUrl SimUserDirectories::homeDirectory() const
{
    return QUrl::fromLocalFile(homePath_ + QLatin1Char('/'));
}

} // namespace sorvan::sim
