/*
 * Covers the logging front end from category names through text rendering to the recorded lines.
 * logText fills numbered placeholders from typed arguments, and the level functions send such
 * lines to a category, where a LogCapture picks them up. Whether a value wrapped in logPrivate
 * appears in clear depends on the capture in force when the line is rendered, so the order and
 * nesting of captures matter in these tests.
 */
#include "foundation/Log.h"
#include "foundation/LogCapture.h"

#include <gtest/gtest.h>

#include <QLoggingCategory>

#include <cstdint>
#include <limits>
#include <string>

namespace sorvan {
namespace {

TEST(LogCategories, CarryTheComponentNames)
{
    const struct {
        const QLoggingCategory& category;
        const char* name;
    } cases[] = {
        {lcWorkspaceControl(), "WorkspaceControl"},
        {lcWorkspaceApply(), "WorkspaceApply"},
        {lcWorkspaceEditor(), "WorkspaceEditor"},
        {lcSceneMigration(), "SceneMigration"},
        {lcWorkspaceSession(), "WorkspaceSession"},
        {lcWorkspaceSnapshotDrag(), "WorkspaceSnapshotDrag"},
        {lcWorkspaceDragTiming(), "WorkspaceDragTiming"},
        {lcWindowNotifications(), "WindowNotifications"},
        {lcWindowNotificationUpdates(), "WindowNotificationUpdates"},
        {lcFinderControl(), "FinderControl"},
        {lcFinderEnumeration(), "FinderEnumeration"},
        {lcWindowServerInventory(), "WindowServerInventory"},
        {lcWindowPreview(), "WindowPreview"},
        {lcLocationIcon(), "LocationIcon"},
        {lcStatusItem(), "StatusItem"},
        {lcDrawerPanel(), "DrawerPanel"},
        {lcSettings(), "Settings"},
        {lcSettingsWindow(), "SettingsWindow"},
        {lcLayoutHover(), "LayoutHover"},
        {lcBranding(), "Branding"},
    };
    // categoryName() returns a C string, so the characters are compared and not the pointers.
    for (const auto& c : cases)
        EXPECT_STREQ(c.category.categoryName(), c.name);
}

TEST(LogText, RendersArgumentsIntoKeyValueLines)
{
    // Doubles come out with six decimals, so 12.5 becomes 12.500000, and the largest unsigned
    // 64-bit value keeps all its digits. Both narrow and UTF-16 templates are accepted.
    const struct {
        QString line;
        QString expected;
    } cases[] = {
        {logText("apply complete duration_ms=%1 placed=%2 pending=%3", 12.5, 3, std::uint64_t{18446744073709551615u}),
         "apply complete duration_ms=12.500000 placed=3 pending=18446744073709551615"},
        {logText("StatusItemController initialized"), "StatusItemController initialized"},
        {logText(u"title=%1 visible=%2", QStringLiteral("自定义桌面"), false), "title=自定义桌面 visible=false"},
        {logText("app=%1 pid=%2", std::string("com.example.editor"), -1), "app=com.example.editor pid=-1"},
        // A value that looks like a placeholder is not substituted again.
        {logText("a=%1 b=%2", "%2", "x"), "a=%2 b=x"},
        {logText("ms=%1 %2 %3", std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity(),
                 -std::numeric_limits<double>::infinity()),
         "ms=nan inf -inf"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.line, c.expected);
}

TEST(LogText, RedactsPrivateValuesUnlessACaptureRevealsThem)
{
    // A lambda, so that each call renders the line anew under the privacy setting of that moment;
    // a string rendered once would show the same text throughout.
    const auto line = [] { return logText("path=%1 count=%2", logPrivate(QStringLiteral("/Users/me/Secret")), 2); };
    EXPECT_EQ(line(), "path=<private> count=2");
    {
        LogCapture redacting;
        EXPECT_EQ(line(), "path=<private> count=2");
        {
            LogCapture revealing(LogPrivacy::reveal);
            EXPECT_EQ(line(), "path=/Users/me/Secret count=2");
        }
        // The end of the inner capture must bring back the redaction of the outer one, which is
        // still alive here.
        EXPECT_EQ(line(), "path=<private> count=2");
    }
    EXPECT_FALSE(logRevealsPrivateValues());
}

TEST(Log, WritesLevelsToTheComponentCategory)
{
    LogCapture capture;
    logDebug(lcStatusItem(), "StatusItemController initialized");
    logInfo(lcWorkspaceApply(), "fit pass=%1 oversized=%2", 1, 0);
    logNotice(lcWorkspaceControl(), "raise request=%1", "r1");
    // The capture was made without LogPrivacy::reveal, so the wrapped text is recorded as
    // <private>.
    logError(lcFinderControl(), "Finder layout failed: %1", logPrivate("no window"));

    const std::vector<LogRecord> expected = {
        {LogLevel::debug, "StatusItem", "StatusItemController initialized"},
        {LogLevel::info, "WorkspaceApply", "fit pass=1 oversized=0"},
        {LogLevel::notice, "WorkspaceControl", "raise request=r1"},
        {LogLevel::error, "FinderControl", "Finder layout failed: <private>"},
    };
    // Comparing the whole list checks level, category, text and order together, and that no extra
    // line was recorded.
    EXPECT_EQ(capture.records(), expected);
    EXPECT_EQ(capture.texts(lcWorkspaceApply()), QStringList{"fit pass=1 oversized=0"});
}

// A type of another folder makes itself loggable with its own toLogText overload.
struct Probe {
    // Points to the test's own counter, so that a copy of the probe would still count in the same
    // place.
    int* rendered;
};

// It must stay in Probe's namespace: being declared after Log.h, it can be reached from a template
// there only through argument-dependent lookup.
QString toLogText(const Probe& probe)
{
    ++*probe.rendered;
    return QStringLiteral("probe");
}

TEST(Log, RendersArgumentsOnlyForEnabledLevels)
{
    // The threshold enables info and above for this category and leaves debug off.
    QLoggingCategory quiet("SorvanTestQuiet", QtInfoMsg);
    LogCapture capture;
    int rendered = 0;

    logDebug(quiet, "value=%1", Probe{&rendered});
    // Zero renderings show that the level is checked before the arguments are turned into text, so
    // a disabled line does not pay for them.
    EXPECT_EQ(rendered, 0);
    EXPECT_TRUE(capture.records().empty());

    logError(quiet, "value=%1", Probe{&rendered});
    EXPECT_EQ(rendered, 1);
    EXPECT_EQ(capture.texts(quiet), QStringList{"value=probe"});
}

} // namespace
} // namespace sorvan
