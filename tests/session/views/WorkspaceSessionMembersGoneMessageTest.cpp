/*
 * Checks the sentence a two-pane session puts on its status line when one or both of its windows
 * disappear. Each case opens simulated windows of two applications or of one, shows them side by
 * side in a session, switches the language and closes the windows directly on the desktop. After
 * two seconds of loop time the session must have dropped the closed members and worded its status
 * for that language, number of windows and set of applications.
 */
#include "SessionDesktopSupport.h"

#include "localisation/testing/InLanguage.h"
#include "session/views/WorkspaceSurface.h"

#include <QLabel>

#include <chrono>
#include <ostream>

namespace sorvan::test {
namespace {

using namespace std::chrono_literals;

// The status line after member windows went away at once, in the language in effect.
struct GoneMessageCase {
    const char* name;
    AppLanguage language;
    bool sameApplication;  // the second window is another of Notes's, not Mail's
    int windowsClosed;     // of the first and the second window, in that order
    const char* status;
};

void PrintTo(const GoneMessageCase& c, std::ostream* os)
{
    *os << c.name;
}

class MembersGone : public SessionDesktopTest, public ::testing::WithParamInterface<GoneMessageCase> {};

TEST_P(MembersGone, TheStatusNamesTheApplicationsAsTheLanguageListsThemAndCountsTheWindows)
{
    const QUuid left = QUuid::createUuid();
    const QUuid right = QUuid::createUuid();
    const DesktopWindow notes = openWindow(QStringLiteral("com.example.notes"), {50, 60, 300, 250});
    DesktopWindow second = openWindow(QStringLiteral("com.example.mail"), {400, 80, 420, 300});
    // The other Notes window is opened for the application already running, so both members share
    // one pid. Its ID is issued from its accessibility element inside `access`, and `second` is
    // then replaced as a whole. The Mail window opened above stays on the desktop but joins no
    // session.
    if (GetParam().sameApplication) {
        const sim::SimWindow other = sim().openWindow(notes.app, {400, 80, 420, 300});
        const platform::AccessibilityElement element = sim().windowElement(other);
        auto issue = [&](WorkspaceWindowAccess& actor) {
            return actor.windowID(element, WorkspaceApplication{notes.app.bundleIdentifier, notes.app.name}, notes.app.pid);
        };
        second = DesktopWindow{notes.app, other.number, run(access->isolated(issue))};
    }
    const std::shared_ptr<WorkspaceSessionController> controller = makeSideBySideSession(left, notes, right, second);
    controller->show();
    // The language changes once the session is up and before a window closes, so the status is
    // worded in it.
    const InLanguage language(GetParam().language);

    const std::uint32_t numbers[] = {notes.number, second.number};
    // The loop does not run between the closes, so the session finds both windows gone together
    // and must report them in one sentence.
    for (int closed = 0; closed < GetParam().windowsClosed; ++closed)
        sim().desktop().closeWindow(numbers[closed]);
    loop.runFor(2s);

    // The subtraction is unsigned, so a case may close at most the two windows there are.
    EXPECT_EQ(controller->members().size(), 2u - GetParam().windowsClosed);
    EXPECT_EQ(controller->surface()->status()->text(), QString::fromUtf8(GetParam().status));
}

INSTANTIATE_TEST_SUITE_P(
    Languages, MembersGone,
    ::testing::Values(
        GoneMessageCase{"OneInEnglish", AppLanguage::english, false, 1,
                        "notes’s window was closed; its pane is free for another window."},
        GoneMessageCase{"TwoInEnglish", AppLanguage::english, false, 2,
                        "2 windows of notes and mail were closed; their panes are free for other windows."},
        GoneMessageCase{"TwoOfOneApplication", AppLanguage::english, true, 2,
                        "2 windows of notes were closed; their panes are free for other windows."},
        GoneMessageCase{"TwoInGerman", AppLanguage::german, false, 2,
                        "2 Fenster von notes und mail wurden geschlossen; ihre Bereiche sind frei für andere Fenster."},
        GoneMessageCase{"TwoInSimplifiedChinese", AppLanguage::simplifiedChinese, false, 2,
                        "notes和mail 的 2 个窗口已关闭，它们的分区已空出，可放入其他窗口。"},
        GoneMessageCase{"TwoInJapanese", AppLanguage::japanese, false, 2,
                        "notes、mail のウインドウ 2 個が閉じられました。空いたペインに別のウインドウを入れられます。"}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace sorvan::test
