#pragma once

#include "platform/sim/SimDesktop.h"

namespace sorvan::test {

// Installs Mail ("com.example.mail", shown as "Mail.app") on the simulated desktop, not running.
inline void installMail(sim::SimDesktop& desktop)
{
    sim::SimInstalledApplication mail;
    mail.bundleIdentifier = QStringLiteral("com.example.mail");
    mail.path = QStringLiteral("/Applications/Mail.app");
    mail.displayName = QStringLiteral("Mail.app");
    mail.processName = QStringLiteral("Mail");
    desktop.installApplication(mail);
}

} // namespace sorvan::test
