#pragma once

#include "app/program/LogSink.h"
#include "repository/WorkspaceRepositoryStorage.h"

namespace sorvan {

// The sorvan executable's whole run, from its first line to its status: hears the quit's
// signals at once, starts the program from the arguments (see main.cpp), runs the event loop
// and ends within the quit's bounds, past which it ends the process without the rest of its
// teardown. The Scene catalog is kept by `catalogStorage` when given (a test's program holds
// a write up there, as a disk that hangs does), else in the home's catalog file; the log's
// file is wrapped by `logFile` when given (the same for the log). Call once, from main, on the
// process's first thread.
int runSorvanProgram(int argc, char* argv[], WorkspaceRepositoryStorageMaker catalogStorage,
                     const LogSinkWrapper& logFile = {});

} // namespace sorvan
