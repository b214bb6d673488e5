#pragma once

#include "app/program/SorvanProgram.h"
#include "foundation/VirtualLoop.h"
#include "views/testing/ViewTest.h"

#include <QTemporaryDir>

#include <memory>

namespace sorvan::test {

// The program started as main starts it, but on a virtual loop that is the main actor and
// the actors' executor, with a virtual clock that also passes the time of simulated hangs,
// and with the simulated home in a temporary folder.
class ProgramFixture : public views::ViewTest {
protected:
    ~ProgramFixture() override;

    // The resources' default setup, its home moved into the test's folder.
    ProgramSetup defaultSetup() const;
    ProgramRuntime runtime();
    // Makes the program over the setup and starts it, then runs the loop until it is idle.
    void start(ProgramSetup setup);

    QString homePath() const { return folder.filePath(QStringLiteral("home")); }
    QString catalogPath() const;
    // The file's bytes; empty when it cannot be read.
    static QByteArray contents(const QString& path);

    VirtualLoop loop;
    MainExecutor mainActor{loop.executor()};
    std::shared_ptr<Clock> clock{std::shared_ptr<Clock>(), &loop.clock()};
    QTemporaryDir folder;
    int quits = 0;
    std::unique_ptr<SorvanProgram> program;
};

} // namespace sorvan::test
