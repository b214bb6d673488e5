#pragma once

#include <QString>
#include <QStringList>

namespace sorvan {

// What `sorvan [--verbose] [setup.json] [arguments...]` was asked: the first argument that is
// no option names the setup; "--verbose" is main's own; everything else goes on to the
// program after its name, as a launch's arguments would ("--workspace-demo").
struct ProgramArguments {
    bool verbose = false;
    QString setupPath;  // empty: the default setup
    QStringList passedOn;  // the program's name first

    // `arguments`: the process's, its name first.
    static ProgramArguments parse(const QStringList& arguments);
};

} // namespace sorvan
