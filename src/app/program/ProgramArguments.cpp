/*
 * Sorts the command line in one pass, keeping the order of what is passed on.
 */
#include "app/program/ProgramArguments.h"

namespace sorvan {

ProgramArguments ProgramArguments::parse(const QStringList& arguments)
{
    ProgramArguments result;
    result.passedOn.append(arguments.value(0));
    for (qsizetype i = 1; i < arguments.size(); ++i) {
        const QString& argument = arguments.at(i);
        // With `a.json b.json`, the first becomes setupPath and the second, finding it filled, is
        // passed on.
        if (argument == QLatin1String("--verbose"))
            result.verbose = true;
        else if (result.setupPath.isEmpty() && !argument.startsWith(QLatin1String("--")))
            result.setupPath = argument;
        else
            result.passedOn.append(argument);
    }
    return result;
}

} // namespace sorvan
