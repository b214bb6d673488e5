#pragma once

#include "foundation/Json.h"
#include "platform/sim/SimDesktopSetup.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <map>
#include <optional>

namespace sorvan {

// What the program starts from: a desktop fixture (see SimDesktopFixture) with three optional
// keys of its own.
//   "home": the simulated user's home folder; a relative path is taken from the setup file's
//     folder. Absent: "sorvan-sim" in $XDG_DATA_HOME (~/.local/share when that is unset or not
//     absolute). It is created when missing.
//   "sceneCatalog": a Scene catalog written into the workspace directory when that holds no
//     catalog yet. It is written as it is: the repository judges it when it loads, and a
//     catalog it refuses shows as Scene data unavailable.
//   "userDefaults": an object of preference keys and values, set when the program starts
//     (null removes the key).
//   "appearance": the simulated system's appearance, "light" or "dark". Absent: the look of
//     the platform the program runs on.
//   "preferredLanguages": the simulated system's preferred languages, most preferred first
//     (language tags such as "en-US"). Absent: those of the user's locale.
// A setup that is no valid fixture, holds a key that is neither the fixture's nor one of these
// (a misspelt "hoem" would otherwise run on the default home), or whose keys have the wrong
// types, throws json::DecodeError naming the path of the bad value.
enum class SystemAppearance { light, dark };

struct ProgramSetup {
    sim::SimDesktopSetup desktop;
    QString homePath;  // absolute
    std::optional<json::Value> sceneCatalog;
    // Null variants remove their key.
    std::map<QString, QVariant> userDefaults;
    std::optional<SystemAppearance> appearance;
    std::optional<QStringList> preferredLanguages;

    // `setupDirectory`: where a relative home is taken from.
    static ProgramSetup parse(const QByteArray& json, const QString& setupDirectory);
    // Reads and parses a setup file; an unreadable file fails like an invalid one.
    static ProgramSetup load(const QString& path);

    // "sorvan-sim" in the user's data folder, as named by the environment.
    static QString defaultHomePath();
    // The setup the program starts from without one: "sim/default-setup.json" of the resources.
    static QString defaultSetupPath(const QString& resourceDirectory);
};

} // namespace sorvan
