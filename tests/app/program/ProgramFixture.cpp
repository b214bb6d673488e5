/*
 * Runs the program inside the test process, on virtual time. start() builds it from a setup and
 * the runtime assembled here, then drains the loop so that checks see settled state. A quit
 * request only raises a counter.
 */
#include "ProgramFixture.h"

#include "localisation/ResourceDirectory.h"
#include "localisation/testing/SimplifiedChineseEnvironment.h"
#include "platform/PreferredLanguages.h"

#include <QFile>

namespace sorvan::test {

namespace {

// GoogleTest takes ownership of the environment and deletes it, so nothing here may.
const auto* const chinese = ::testing::AddGlobalTestEnvironment(new SimplifiedChineseEnvironment);

} // namespace

ProgramFixture::~ProgramFixture()
{
    // Reset before the drain, so that work still queued after the program's end runs while the
    // loop and the folder exist.
    program.reset();
    loop.runUntilIdle();
}

ProgramSetup ProgramFixture::defaultSetup() const
{
    ProgramSetup setup = ProgramSetup::load(ProgramSetup::defaultSetupPath(L10n::findResourceDirectory()));
    setup.homePath = homePath();
    return setup;
}

ProgramRuntime ProgramFixture::runtime()
{
    VirtualClock& virtualClock = loop.clock();
    return ProgramRuntime{
        .mainExecutor = mainActor,
        .actorsExecutor = loop.executor(),
        .clock = clock,
        .block = [&virtualClock](std::chrono::nanoseconds duration) {
            // With 2 s elapsed, a 500 ms hang moves the clock to 2.5 s without a real wait.
            virtualClock.advanceTo(virtualClock.elapsed() + duration);
        },
        .localization = SimplifiedChineseEnvironment::localization(),
        .preferredLanguages =
            std::make_shared<platform::InMemoryPreferredLanguages>(QStringList{QStringLiteral("zh-Hans-CN")}),
        .quit = [this] { ++quits; },
        .catalogStorage = {},
    };
}

void ProgramFixture::start(ProgramSetup setup)
{
    program = std::make_unique<SorvanProgram>(std::move(setup), runtime(), QStringList{QStringLiteral("sorvan")});
    program->start();
    loop.runUntilIdle();
}

QByteArray ProgramFixture::contents(const QString& path)
{
    QFile file(path);
    // An empty file and an unreadable one give the same result.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

QString ProgramFixture::catalogPath() const
{
    return homePath() + QStringLiteral("/Library/Application Support/Sorvan/workspaces-v2.json");
}

} // namespace sorvan::test
