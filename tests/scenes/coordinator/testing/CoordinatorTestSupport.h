#pragma once

#include "model/WorkspaceLifecycleError.h"
#include "model/WorkspaceLocationEvidence.h"
#include "scenes/coordinator/WorkspaceRuntimeStatus.h"

#include <gtest/gtest.h>

#include <QString>

#include <ostream>
#include <string>

// Readable failure messages for the texts the tests compare.
inline void PrintTo(const QString& text, std::ostream* os)
{
    *os << '"' << text.toStdString() << '"';
}

namespace sorvan {

void PrintTo(const WorkspaceLifecycleError& error, std::ostream* os);
void PrintTo(const WorkspaceRuntimeStatus& status, std::ostream* os);
void PrintTo(const WorkspaceLocationEvidence& evidence, std::ostream* os);

} // namespace sorvan

namespace sorvan::test {

// The name generator of a parameterised suite whose cases carry their test name in `name`.
struct CaseName {
    template <class Case>
    std::string operator()(const ::testing::TestParamInfo<Case>& info) const
    {
        return info.param.name;
    }
};

} // namespace sorvan::test
