#include "WindowAccessTestSupport.h"

#include "localisation/Localization.h"
#include "platform/InMemoryUserDefaults.h"
#include "platform/PreferredLanguages.h"

namespace sorvan::test {

namespace {

// The texts of these tests are the Simplified Chinese ones, the keys themselves.
class SimplifiedChinese : public ::testing::Environment {
public:
    void SetUp() override
    {
        ASSERT_TRUE(Localization::installShared(Localization::create(
            std::make_shared<platform::InMemoryUserDefaults>(),
            std::make_shared<platform::InMemoryPreferredLanguages>(QStringList{QStringLiteral("zh-Hans-CN")}), nullptr)));
    }
};
const auto* const simplifiedChinese = ::testing::AddGlobalTestEnvironment(new SimplifiedChinese);

} // namespace

void WindowAccessTest::SetUp()
{
    SimDesktopTest::SetUp();
    sim().passBlockedTimeOn(loop.clock());
    clock = std::make_shared<RecordingClock>(loop.clock());
    access = WorkspaceWindowAccess::create(
        loop.executor(),
        WorkspaceWindowAccessEnvironment{sim().system().accessibility, sim().system().workspace,
                                         WorkspaceSpaceAccess(WorkspaceSpaceNativeSymbols::load(sim().loader()),
                                                              sim().system()),
                                         clock, MainExecutor(loop.executor())});
}

void WindowAccessTest::TearDown()
{
    sim().desktop().setBlocking(nullptr);
}

WorkspaceApplication WindowAccessTest::applicationOf(const sim::SimProcess& process)
{
    return WorkspaceApplication{process.bundleIdentifier, process.name};
}

WorkspaceWindowID WindowAccessTest::issue(const sim::SimProcess& process, const sim::SimWindow& window)
{
    const platform::AccessibilityElement element = sim().windowElement(window);
    return on([&](WorkspaceWindowAccess& a) { return a.windowID(element, applicationOf(process), process.pid); });
}

} // namespace sorvan::test
