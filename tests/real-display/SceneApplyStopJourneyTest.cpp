// An apply the person stops, seen on the screen: said as a stop (neither a success nor a
// failure) wherever the person looks, at every moment of the apply.
#include "RealDisplayTest.h"
#include "WindowKind.h"

#include <QJsonArray>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <ostream>

namespace sorvan::test {
namespace {

// The busy card's ✕ at its bottom left, from the drawer's top-left corner.
constexpr QPoint cardStopButton{116, 239};
// Where the banner's mark lies, under the drawer's header, from its top-left corner, and its
// colours: grey for a stop, mint for a success, red for a failure.
// Where the banner's mark may stand: at the banner's start, which takes the brand's place in
// the header, a line or two tall and centred in it.
const QRect bannerMark(24, 8, 30, 48);
// The stop's grey is the dimmed labels' (black at 160 of 255) over the banner's light ground.
const QColor stopMarkGrey(0x4f, 0x4f, 0x4f);
const QColor successMint(0x00, 0xc7, 0xbe);
const QColor errorRed(0xff, 0x3b, 0x30);

enum class When {
    // Notes, in the Scene, never answers its launch: the apply waits in its preparation.
    preparing,
    // TextEdit is in its tile and Safari's window follows moves only after half a minute.
    arranging,
    // The same, with the Scene on the primary display's second desktop: the apply takes the
    // person there and the drawer goes.
    arrangingElsewhere,
    // The Scene on the second desktop, where the apply moves both windows, which follow their
    // moves into their tiles only after half a minute: stopped as soon as the person is taken
    // there, neither window is in its tile.
    awaitingAMoveElsewhere,
};

struct StopCase {
    const char* name;
    When when;
    bool closeButton;  // the card's ✕, else Escape
    int placed;        // members in their tiles when it stopped
};

void PrintTo(const StopCase& c, std::ostream* out)
{
    *out << c.name;
}

// The default setup's applications.
constexpr int safariPID = 1207;
constexpr int textEditPID = 1388;

QJsonObject setupFor(When when)
{
    if (when == When::preparing)
        return silentNotesInTheScene();
    QJsonObject setup = defaultSetupFile();
    const QJsonObject late{{QStringLiteral("position"), QJsonObject{{QStringLiteral("afterSeconds"), 30}}},
                           {QStringLiteral("size"), QJsonObject{{QStringLiteral("afterSeconds"), 30}}}};
    setWindowBehaviour(setup, safariPID, late);
    if (when == When::awaitingAMoveElsewhere)
        setWindowBehaviour(setup, textEditPID, late);
    if (when == When::arrangingElsewhere || when == When::awaitingAMoveElsewhere)
        bindSceneToTheSecondDesktop(setup);
    return setup;
}

// Whether `area` holds the stop mark itself, a grey disc 13 points across, rather than only
// grey ink: a letter's strokes (the banner's words) are a pixel or two wide, and fill no square
// the size of the disc's inside.
bool showsStopMark(const QImage& screen, const QRect& area)
{
    const QSize inside(9, 9);
    for (int y = area.top(); y + inside.height() - 1 <= area.bottom(); ++y) {
        for (int x = area.left(); x + inside.width() - 1 <= area.right(); ++x) {
            if (shareOf(screen, QRect(QPoint(x, y), inside), stopMarkGrey, 24) >= 0.45)
                return true;
        }
    }
    return false;
}

// A stop in view of the drawer: its banner says so, marked grey, neither green nor red, and
// no alert asks anything.
class StopJourney : public RealDisplayTest {
protected:
    void expectTheStopSaidInTheDrawer(const QRect& drawer)
    {
        QImage seen;
        const QRect banner = bannerMark.translated(drawer.topLeft());
        const bool said = waitForScreen(
            [&](const QImage& screen) { return showsStopMark(screen, banner); }, &seen);
        screenshot(QStringLiteral("stopped"));
        EXPECT_TRUE(said) << "no grey stop mark in the drawer's banner";
        EXPECT_LT(shareOf(seen, banner, successMint, 40) + shareOf(seen, banner, errorRed, 40), 0.02)
            << "the stop is marked as a success or a failure";
        EXPECT_FALSE(sorvanWindow(WindowKind::isAlert)) << "a stop in view of the drawer asks nothing";
    }
};

class SceneApplyStop : public StopJourney, public ::testing::WithParamInterface<StopCase> {};

TEST_P(SceneApplyStop, IsSaidAsAStop)
{
    const StopCase& c = GetParam();
    const QTemporaryDir folder;
    const QString setup = writeSetupFile(folder, QStringLiteral("setup.json"), setupFor(c.when));
    ASSERT_FALSE(setup.isEmpty());
    const bool elsewhere = c.when == When::arrangingElsewhere || c.when == When::awaitingAMoveElsewhere;
    // The alert's words, in the log.
    if (elsewhere)
        startProgram({}, {"SORVAN_REPORT_FOCUS=1"});
    ASSERT_NO_FATAL_FAILURE(startSorvan({}, setup));
    const qsizetype mark = sorvan().lineCount();
    ASSERT_TRUE(clickTheScenesCard()) << "the Scene's card did not show";
    const auto drawer = sorvanWindow(WindowKind::isDrawer);
    ASSERT_TRUE(drawer) << "the drawer went";

    if (c.when == When::awaitingAMoveElsewhere) {
        // Stopped as the person arrives on the Scene's desktop, below.
    } else if (c.when == When::preparing) {
        ASSERT_TRUE(waitForSettledWindow(titled(QStringLiteral("Notes")))) << "no pane over Notes' tile";
    } else {
        ASSERT_FALSE(sorvan()
                         .waitForLine(QRegularExpression(
                                          QStringLiteral("WorkspaceApply: member arranged app=com.apple.TextEdit in_tile=true")),
                                      mark)
                         .isEmpty())
            << "TextEdit was not placed";
    }
    if (elsewhere) {
        ASSERT_TRUE(waitForWindowGone(WindowKind::isDrawer)) << "the apply did not take the person to the Scene's desktop";
        // Escape where the person is: on the desktop.
        if (c.when != When::awaitingAMoveElsewhere) {
            x().glideTo(display().toScreen(QPointF(1400, 900)).toPoint());
            x().click();
        }
    }
    if (c.closeButton) {
        x().glideTo(drawer->geometry.topLeft() + cardStopButton);
        x().click();
    } else {
        x().key("Escape");
    }

    const QString cancelled =
        sorvan().waitForLine(QRegularExpression(QStringLiteral("WorkspaceApply: apply cancelled")), mark);
    ASSERT_FALSE(cancelled.isEmpty()) << "the apply did not stop";
    EXPECT_TRUE(cancelled.endsWith(QStringLiteral(" placed=%1/2").arg(c.placed))) << cancelled.toStdString();
    for (const QString& line : sorvan().lines().mid(mark)) {
        EXPECT_FALSE(line.contains(QStringLiteral("Cancellation")) || line.contains(QStringLiteral("apply complete"))
                     || line.contains(QStringLiteral("apply failed")))
            << "a stop told as a failure: " << line.toStdString();
    }

    if (elsewhere) {
        // The drawer is away: the words come in an alert where it was.
        const auto alert = waitForSettledWindow(WindowKind::isAlert);
        ASSERT_TRUE(alert) << "nothing on the screen says the apply stopped";
        screenshot(QStringLiteral("stopped"));
        const QString words = sorvan().waitForLine(QRegularExpression(QStringLiteral("event=alertReport ")), mark);
        if (c.when == When::awaitingAMoveElsewhere) {
            // What was done to each window (moved to the Scene's desktop, or asked into its tile
            // too, as the stop came), so that a move landing later contradicts nothing.
            for (const QString& application : {QStringLiteral("TextEdit"), QStringLiteral("Safari")}) {
                EXPECT_TRUE(words.contains(application + QStringLiteral(" (moved to the Scene’s desktop, not placed)"))
                            || words.contains(application + QStringLiteral(" (asked into its place, not arrived yet)")))
                    << words.toStdString();
            }
        }
        x().key("Return");
        EXPECT_TRUE(waitForWindowGone(WindowKind::isAlert)) << "Return did not close the alert";
        return;
    }
    ASSERT_NO_FATAL_FAILURE(expectTheStopSaidInTheDrawer(drawer->geometry));
}

INSTANTIATE_TEST_SUITE_P(
    Moments, SceneApplyStop,
    ::testing::Values(StopCase{"EscapeBeforePreparationEnds", When::preparing, false, 0},
                      StopCase{"EscapeWhileArranging", When::arranging, false, 1},
                      StopCase{"TheCardsStopButtonWhileArranging", When::arranging, true, 1},
                      StopCase{"EscapeWithTheDrawerPutAwayByTheApply", When::arrangingElsewhere, false, 1},
                      StopCase{"EscapeAsTheApplyTakesThePersonToTheScenesDesktop", When::awaitingAMoveElsewhere, false, 0}),
    [](const auto& info) { return std::string(info.param.name); });

// Every stop stops, however early: Notes' window comes 4 s after its launch, and the person
// stops the apply right after the click on the card (well within 0.1 s, before the card may
// have drawn its ✕), as the panes show (about 0.2 s in) or while Notes is awaited with Safari
// ready (about 0.4 s in).
enum class Moment { rightAfterTheClick, asThePanesShow, whileNotesIsAwaited };

struct EarlyStopCase {
    const char* name;
    Moment moment;
    bool closeButton;  // the card's ✕ (where it stands once the card is busy), else Escape
};

void PrintTo(const EarlyStopCase& c, std::ostream* out)
{
    *out << c.name;
}

QJsonObject slowNotesInTheScene()
{
    QJsonObject setup = silentNotesInTheScene();
    setInstalledApplication(setup, QStringLiteral("com.apple.Notes"), QStringLiteral("openNeverAnswers"), false);
    setInstalledApplication(setup, QStringLiteral("com.apple.Notes"), QStringLiteral("windowDelaySeconds"), 4);
    return setup;
}

class EveryStopStops : public StopJourney, public ::testing::WithParamInterface<EarlyStopCase> {};

TEST_P(EveryStopStops, EndsInTheStopsNeutralWords)
{
    const EarlyStopCase& c = GetParam();
    const QTemporaryDir folder;
    const QString setup = writeSetupFile(folder, QStringLiteral("setup.json"), slowNotesInTheScene());
    ASSERT_FALSE(setup.isEmpty());
    ASSERT_NO_FATAL_FAILURE(startSorvan({}, setup));
    const qsizetype mark = sorvan().lineCount();
    ASSERT_TRUE(clickTheScenesCard()) << "the Scene's card did not show";
    const auto drawer = sorvanWindow(WindowKind::isDrawer);
    ASSERT_TRUE(drawer) << "the drawer went";

    if (c.moment == Moment::asThePanesShow) {
        ASSERT_TRUE(waitForSettledWindow(titled(QStringLiteral("Notes")))) << "no pane over Notes' tile";
    } else if (c.moment == Moment::whileNotesIsAwaited) {
        ASSERT_FALSE(sorvan()
                         .waitForLine(QRegularExpression(QStringLiteral("WorkspaceApply: prepare app=com.apple.Safari")), mark)
                         .isEmpty())
            << "Safari was not prepared";
    }
    if (c.closeButton) {
        x().moveTo(drawer->geometry.topLeft() + cardStopButton);
        x().click();
    } else {
        x().key("Escape");
    }

    const QString cancelled =
        sorvan().waitForLine(QRegularExpression(QStringLiteral("WorkspaceApply: apply cancelled")), mark);
    ASSERT_FALSE(cancelled.isEmpty()) << "the apply did not stop";
    for (const QString& line : sorvan().lines().mid(mark)) {
        EXPECT_FALSE(line.contains(QStringLiteral("apply complete")) || line.contains(QStringLiteral("apply failed"))
                     || line.contains(QStringLiteral("sceneBusy")))
            << "a stop told as a failure, or a second apply refused: " << line.toStdString();
    }
    ASSERT_NO_FATAL_FAILURE(expectTheStopSaidInTheDrawer(drawer->geometry));
}

INSTANTIATE_TEST_SUITE_P(
    Moments, EveryStopStops,
    ::testing::Values(EarlyStopCase{"TheStopButtonRightAfterTheClick", Moment::rightAfterTheClick, true},
                      EarlyStopCase{"TheStopButtonAsThePanesShow", Moment::asThePanesShow, true},
                      EarlyStopCase{"TheStopButtonWhileNotesIsAwaited", Moment::whileNotesIsAwaited, true},
                      EarlyStopCase{"EscapeRightAfterTheClick", Moment::rightAfterTheClick, false},
                      EarlyStopCase{"EscapeAsThePanesShow", Moment::asThePanesShow, false},
                      EarlyStopCase{"EscapeWhileNotesIsAwaited", Moment::whileNotesIsAwaited, false}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace sorvan::test
