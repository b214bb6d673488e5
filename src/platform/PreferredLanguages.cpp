/*
 * Supplies the language list either from Qt's system locale or from a settable list, whose mutex
 * lets one thread replace it while another copies it.
 */
#include "platform/PreferredLanguages.h"

#include <QLocale>

namespace sorvan::platform {

QStringList SystemPreferredLanguages::preferredLanguages() const
{
    return QLocale::system().uiLanguages();
}

QStringList InMemoryPreferredLanguages::preferredLanguages() const
{
    std::lock_guard guard(mutex_);
    return languages_;
}

void InMemoryPreferredLanguages::setPreferredLanguages(QStringList languages)
{
    std::lock_guard guard(mutex_);
    languages_ = std::move(languages);
}

} // namespace sorvan::platform
