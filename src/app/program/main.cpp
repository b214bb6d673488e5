// The sorvan executable: Sorvan on the simulated desktop.
// `sorvan [--verbose] [setup.json] [--workspace-demo]`; without a setup, the default one of
// the resources. The log goes to a file of the simulated home; standard error shows its
// warnings and errors, or every line with --verbose. The arguments after the setup reach the
// program as its launch arguments: "--workspace-demo" opens the live Scene session.
#include "app/program/ProgramMain.h"

int main(int argc, char* argv[])
{
    return sorvan::runSorvanProgram(argc, argv, {});
}
