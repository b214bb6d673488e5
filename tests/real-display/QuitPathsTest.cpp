// Every way out, as a person meets it: "···" → Quit, SIGTERM, SIGINT and SIGHUP, each while
// nothing happens, with an editor holding an unsaved change (discarded, or kept and asked
// again, a signal coming while Quit asks again), as a migration starts, as an apply starts and
// while an apply waits for a launch that never answers; Quit and SIGTERM while a save of the
// Scene catalog hangs (Quit asks about it, and the change is given up). Each ends within the quit's bound and says why in its log, or (Keep
// Editing) cancels with every window in place; the next start on the same home works. While
// every write of the home hangs and the process cannot end, its windows leave the screen all
// the same. A second signal while the first is still unread ends the program at once.
#include "SceneEditorJourneyTest.h"
#include "SetupFile.h"
#include "WindowKind.h"

#include "foundation/QuitBounds.h"
#include "foundation/testing/TestDeadline.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonValue>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <chrono>
#include <csignal>
#include <ostream>
#include <string>
#include <tuple>

namespace sorvan::test {
namespace {

using namespace std::chrono_literals;

// No live Scene holds a window here: the quit has only its own teardown to do, within its
// bounds, and the process its own end.
constexpr std::chrono::milliseconds quitBound = quitBounds::teardown + 2s;

enum class Way { menu, sigterm, sigint, sighup };
enum class Moment {
    idle,
    unsavedEdit,
    keepEditing,
    migrationStarting,
    applyStarting,
    launchUnanswered,
    // A save of the renamed Scene that never returns: the catalog's disk stopped answering.
    catalogWriteHangs
};

int signalOf(Way way)
{
    switch (way) {
    case Way::sigterm:
        return SIGTERM;
    case Way::sigint:
        return SIGINT;
    case Way::sighup:
        return SIGHUP;
    case Way::menu:
        break;
    }
    return 0;
}

const char* nameOf(Way way)
{
    switch (way) {
    case Way::menu:
        return "Quit";
    case Way::sigterm:
        return "SIGTERM";
    case Way::sigint:
        return "SIGINT";
    case Way::sighup:
        return "SIGHUP";
    }
    return "";
}

void PrintTo(Way way, std::ostream* out)
{
    *out << nameOf(way);
}

const char* nameOf(Moment moment)
{
    switch (moment) {
    case Moment::idle:
        return "WhileIdle";
    case Moment::unsavedEdit:
        return "WithAnUnsavedEdit";
    case Moment::keepEditing:
        return "AfterKeepEditing";
    case Moment::migrationStarting:
        return "AsAMigrationStarts";
    case Moment::applyStarting:
        return "AsAnApplyStarts";
    case Moment::launchUnanswered:
        return "WhileALaunchGoesUnanswered";
    case Moment::catalogWriteHangs:
        return "WhileACatalogWriteHangs";
    }
    return "";
}

void PrintTo(Moment moment, std::ostream* out)
{
    *out << nameOf(moment);
}

// The dot before an open Scene's name on its card.
const QColor appliedDot(0x33, 0xc7, 0x59);

// The default Scene's identifier, as the log names it.
const QString sceneID = QStringLiteral("5A1F7C1E-2B3D-4E5F-8A9B-0C1D2E3F4A5B");

class QuitPath : public SceneEditorJourneyTest, public ::testing::WithParamInterface<std::tuple<Way, Moment>> {
protected:
    Way way() const { return std::get<0>(GetParam()); }
    Moment moment() const { return std::get<1>(GetParam()); }

    QRegularExpression line(const QString& pattern) const { return QRegularExpression(pattern); }

    // " 2" typed at the end of the Scene's name, and seen in its field.
    void changeTheName()
    {
        const QRect field(editor_.geometry.topLeft() + QPoint(65, 24), QSize(300, 30));
        const QImage before = x().capture();
        x().key("End");
        x().key("space");
        x().key("2");
        ASSERT_TRUE(waitForScreen([&](const QImage& screen) { return differingShare(before, screen, field) > 0.01; }))
            << "the name field did not take the keys";
    }

    // Whether an editor holds a change not on disk when the quit comes: one whose save hangs
    // is one.
    bool edited() const
    {
        return moment() == Moment::unsavedEdit || moment() == Moment::keepEditing
            || moment() == Moment::catalogWriteHangs;
    }

    // Brings the program to the case's moment.
    void bringTheMoment()
    {
        switch (moment()) {
        case Moment::idle:
            return;
        case Moment::unsavedEdit:
        case Moment::keepEditing:
            ASSERT_NO_FATAL_FAILURE(openEditor());
            ASSERT_NO_FATAL_FAILURE(changeTheName());
            if (moment() == Moment::keepEditing) {
                ASSERT_NO_FATAL_FAILURE(quitAndKeepEditing());
            }
            return;
        case Moment::migrationStarting: {
            ASSERT_NO_FATAL_FAILURE(openEditor());
            // The editor's migration area, which shows the run once it starts.
            const QRect area(editor_.geometry.topLeft() + QPoint(10, 500), QSize(1000, 100));
            const QImage before = x().capture();
            ASSERT_NO_FATAL_FAILURE(startMovingTheScene());
            ASSERT_TRUE(waitForScreen([&](const QImage& screen) { return differingShare(before, screen, area) > 0.05; }))
                << "the migration did not start";
            return;
        }
        case Moment::applyStarting:
        case Moment::launchUnanswered: {
            ASSERT_NO_FATAL_FAILURE(showScenes());
            const qsizetype mark = sorvan().lineCount();
            x().glideTo(drawer_.geometry.topLeft() + QPoint(191, 139));
            x().click();
            const QString started = moment() == Moment::applyStarting
                ? QStringLiteral("WorkspaceApply: prepare app=")
                : QStringLiteral("WorkspaceApply: prepare app=com.apple.Safari");
            ASSERT_FALSE(sorvan().waitForLine(line(started), mark).isEmpty()) << "the apply did not start";
            return;
        }
        case Moment::catalogWriteHangs: {
            // Renamed, saved and applied (Return is "Save and Apply"): that save goes through.
            ASSERT_NO_FATAL_FAILURE(openEditor());
            ASSERT_NO_FATAL_FAILURE(changeTheName());
            qsizetype mark = sorvan().lineCount();
            x().key("Return");
            ASSERT_FALSE(sorvan().waitForLine(line(QStringLiteral("WorkspaceApply: apply complete")), mark).isEmpty())
                << "the renamed Scene was not saved and applied";
            ASSERT_TRUE(waitForWindowGone(titled(editorTitle))) << "the editor stayed after its save";
            // The card says the Scene is open, its edit button back in place of the apply's
            // cancel button: a person edits it again then.
            const QRect nameRow(drawer_.geometry.topLeft() + QPoint(80, 198), QSize(180, 20));
            ASSERT_TRUE(waitForScreen([&](const QImage& screen) { return !boundsOf(screen, nameRow, appliedDot, 24).isEmpty(); }))
                << "the card did not show the Scene open";
            // Renamed again: the save of that name never returns.
            ASSERT_NO_FATAL_FAILURE(openEditor());
            ASSERT_NO_FATAL_FAILURE(changeTheName());
            mark = sorvan().lineCount();
            x().key("Return");
            ASSERT_FALSE(sorvan().waitForLine(line(QStringLiteral("event=catalogSaveHeld$")), mark).isEmpty())
                << "the second save did not reach the catalog's disk";
            return;
        }
        }
    }

    // The Scene's names in the catalog file the quit left in the home under `dataHome`.
    static QStringList namesInTheCatalog(const QString& dataHome)
    {
        QFile file(dataHome + QStringLiteral("/sorvan-sim/Library/Application Support/Sorvan/workspaces-v2.json"));
        if (!file.open(QIODevice::ReadOnly))
            return {QStringLiteral("(no catalog file)")};
        QStringList names;
        for (const QJsonValue scene : QJsonDocument::fromJson(file.readAll()).object().value(u"workspaces").toArray())
            names << scene.toObject().value(u"name").toString();
        return names;
    }

    // "···" → Quit in the drawer.
    void chooseQuit()
    {
        const auto drawer = shownDrawer();
        ASSERT_TRUE(drawer) << "the drawer did not open";
        x().glideTo(drawer->geometry.topRight() + QPoint(-32, 31));
        x().click();
        const auto menu = waitForSettledWindow(WindowKind::isMenu);
        ASSERT_TRUE(menu) << "the drawer's menu did not open";
        x().glideTo(menu->geometry.topLeft() + QPoint(40, 34));
        x().click();
    }

    // Quit asks about the edit over the desktop as it is: the viewer, the drawer and the
    // editor all still there.
    NativeWindow waitForTheQuestion()
    {
        const auto question = waitForSettledWindow(WindowKind::isAlert);
        if (!question) {
            ADD_FAILURE() << "Quit did not ask about the unsaved edit";
            return {};
        }
        EXPECT_TRUE(sorvanWindow(titled(QStringLiteral("Sorvan — simulated desktop")))) << "the viewer closed";
        EXPECT_TRUE(sorvanWindow(titled(editorTitle))) << "the editor closed";
        return *question;
    }

    // Quit, then "Keep Editing": the quit is cancelled and every window stays.
    void quitAndKeepEditing()
    {
        const qsizetype mark = sorvan().lineCount();
        ASSERT_NO_FATAL_FAILURE(chooseQuit());
        ASSERT_NO_FATAL_FAILURE(waitForTheQuestion());
        screenshot(QStringLiteral("question"));
        x().key("Escape");
        EXPECT_FALSE(
            sorvan().waitForLine(line(QStringLiteral("event=quitCancelled reason=keep editing scene=") + sceneID), mark)
                .isEmpty());
        ASSERT_TRUE(waitForWindowGone(WindowKind::isAlert)) << "the question stayed";
        EXPECT_TRUE(sorvanWindow(titled(QStringLiteral("Sorvan — simulated desktop")))) << "the viewer closed";
        EXPECT_TRUE(sorvanWindow(titled(editorTitle))) << "the editor closed";
    }

    // Quit asks about the save the disk holds, over the editor still saving: "Quit and Lose
    // Changes", a Tab away from the default "Wait for the Disk", is chosen.
    void loseTheHeldSave()
    {
        const auto question = waitForSettledWindow(WindowKind::isAlert);
        ASSERT_TRUE(question) << "Quit did not ask about the save the disk holds";
        EXPECT_TRUE(sorvanWindow(titled(editorTitle))) << "the editor closed";
        screenshot(QStringLiteral("saves-question"));
        x().key("Tab");
        x().key("space");
    }

    // Asks the program to quit the case's way, answering "Discard" where Quit asks (or losing
    // the save the disk holds). After Keep Editing, a signal comes while Quit asks again: no
    // question holds it.
    void askToQuit()
    {
        if (way() != Way::menu) {
            if (moment() == Moment::keepEditing) {
                ASSERT_NO_FATAL_FAILURE(chooseQuit());
                ASSERT_NE(waitForTheQuestion().id, 0UL);
            }
            sorvan().send(signalOf(way()));
            return;
        }
        ASSERT_NO_FATAL_FAILURE(chooseQuit());
        if (moment() == Moment::catalogWriteHangs) {
            ASSERT_NO_FATAL_FAILURE(loseTheHeldSave());
            return;
        }
        if (edited()) {
            const NativeWindow question = waitForTheQuestion();
            ASSERT_NE(question.id, 0UL);
            // "Discard", left of "Keep Editing" at the question's bottom right.
            x().glideTo(question.geometry.bottomRight() - QPoint(160, 24));
            x().click();
        }
    }

    // Quits the case's way: the program ends within the quit's bound, with the quit's status
    // and the words that say why, written after `mark`.
    void quitAndSeeItEnd(qsizetype mark)
    {
        ASSERT_NO_FATAL_FAILURE(askToQuit());
        const std::optional<int> status = sorvan().waitForEnd(quitBound);
        ASSERT_TRUE(status) << "still running past the quit's bound";
        EXPECT_EQ(*status, 0) << "not ended by its quit";
        for (const QString& words : expectedWords())
            EXPECT_FALSE(sorvan().waitForLine(line(words), mark, 0ms).isEmpty()) << "no line saying " << words.toStdString();
    }

    // The words that say why the program ended.
    QStringList expectedWords() const
    {
        QStringList words;
        // A change the disk holds is lost, not discarded: the log says so of its Scene.
        const bool held = moment() == Moment::catalogWriteHangs;
        const bool edited = this->edited() && !held;
        if (held)
            words << QStringLiteral("event=quit reason=%1 note=the change a save waits to write is lost unless the "
                                    "catalog's disk answers before the program ends scene=")
                             .arg(way() == Way::menu ? QStringLiteral("menu") : QStringLiteral("signal"))
                    + sceneID;
        if (way() == Way::menu) {
            words << QStringLiteral("event=quit reason=menu$");
            if (edited)
                words << QStringLiteral("event=quit reason=menu note=the unsaved changes are discarded scene=") + sceneID;
        } else {
            words << QStringLiteral("event=quit reason=signal signal=") + QLatin1String(nameOf(way())) + u'$';
            if (edited)
                words << QStringLiteral("event=quit reason=signal note=the unsaved changes are discarded scene=")
                        + sceneID;
        }
        return words;
    }

};

TEST_P(QuitPath, EndsWithinTheBoundSayingWhyAndTheNextStartWorks)
{
    const QTemporaryDir folder;
    const QTemporaryDir dataHome;
    const QString setup =
        moment() == Moment::launchUnanswered ? setupWithSilentNotesInTheScene(folder) : QString();
    ASSERT_NO_FATAL_FAILURE(startSorvan({}, setup, dataHome.path()));
    ASSERT_NO_FATAL_FAILURE(bringTheMoment());

    const qsizetype mark = sorvan().lineCount();
    ASSERT_NO_FATAL_FAILURE(quitAndSeeItEnd(mark));
    // The actors' bound is the last resort, not the quit's way.
    EXPECT_TRUE(sorvan().waitForLine(line(QStringLiteral("did not end within")), mark, 0ms).isEmpty());

    SorvanProcess next({"QT_QPA_PLATFORM=offscreen"}, {}, setup, dataHome.path());
    EXPECT_FALSE(next.waitForLine(line(QStringLiteral("Status item configured"))).isEmpty())
        << "the next start on the same home:\n"
        << next.tail().toStdString();
    next.stop();
    for (const QString& report : next.sanitizerReports())
        ADD_FAILURE() << "The next start's sanitizer reported:\n" << report.toStdString();
}

INSTANTIATE_TEST_SUITE_P(
    Paths, QuitPath,
    ::testing::Combine(::testing::Values(Way::menu, Way::sigterm, Way::sigint, Way::sighup),
                       ::testing::Values(Moment::idle, Moment::unsavedEdit, Moment::keepEditing,
                                         Moment::migrationStarting, Moment::applyStarting, Moment::launchUnanswered)),
    [](const auto& info) {
        return std::string(nameOf(std::get<0>(info.param))) + nameOf(std::get<1>(info.param));
    });

// The catalog's disk stops answering in the middle of a save, the actors' one thread held in
// the write for good: Quit and SIGTERM still end the program, past the actors' bound, saying
// so, with the quit's status; the Scene as it was saved before stays in the home for the next
// start.
using AQuitWhileACatalogWriteHangs = QuitPath;

TEST_P(AQuitWhileACatalogWriteHangs, EndsPastTheActorsBoundKeepingWhatWasSaved)
{
    const QTemporaryDir dataHome;
    // Its disk hangs in the save of the name the second rename gives.
    startProgram(SorvanProcess::heldCatalogProgramPath(), {"SORVAN_HELD_CATALOG_TEXT=Writing and Browsing 2 2"});
    ASSERT_NO_FATAL_FAILURE(startSorvan({}, {}, dataHome.path()));
    ASSERT_NO_FATAL_FAILURE(bringTheMoment());

    const qsizetype mark = sorvan().lineCount();
    ASSERT_NO_FATAL_FAILURE(quitAndSeeItEnd(mark));
    EXPECT_FALSE(sorvan()
                     .waitForLine(line(QStringLiteral("quit: the actors' work did not end within %1 ms; quitting "
                                                      "without it")
                                           .arg(quitBounds::actorsWork.count())),
                                  mark, 0ms)
                     .isEmpty())
        << "the quit did not give the held save up";
    EXPECT_EQ(namesInTheCatalog(dataHome.path()), QStringList{QStringLiteral("Writing and Browsing 2")});

    SorvanProcess next({"QT_QPA_PLATFORM=offscreen"}, {}, {}, dataHome.path());
    EXPECT_FALSE(next.waitForLine(line(QStringLiteral("Status item configured"))).isEmpty())
        << "the next start on the same home:\n"
        << next.tail().toStdString();
    next.stop();
    for (const QString& report : next.sanitizerReports())
        ADD_FAILURE() << "The next start's sanitizer reported:\n" << report.toStdString();
}

INSTANTIATE_TEST_SUITE_P(Paths, AQuitWhileACatalogWriteHangs,
                         ::testing::Values(std::tuple(Way::menu, Moment::catalogWriteHangs),
                                           std::tuple(Way::sigterm, Moment::catalogWriteHangs)),
                         [](const auto& info) {
                             return std::string(nameOf(std::get<0>(info.param))) + nameOf(std::get<1>(info.param));
                         });

// Every write of the home held past every bound (the catalog's save, then the log's), and the
// process unable to end while its writers wait: its files, the display's connection among
// them, stay open after it. Quit and SIGTERM still take every window of the program off the
// screen within the quit's bound, whatever the disk does.
using AQuitWhileTheHomeHoldsEveryWrite = QuitPath;

TEST_P(AQuitWhileTheHomeHoldsEveryWrite, TakesTheWindowsOffTheScreenWithinTheQuitsBound)
{
    const QTemporaryDir dataHome;
    startProgram(SorvanProcess::heldCatalogProgramPath(),
                 {"SORVAN_HELD_CATALOG_TEXT=Writing and Browsing 2 2", "SORVAN_HELD_LOG_TEXT=event=catalogSaveHeld",
                  "SORVAN_HELD_FILES_SECONDS=120"});
    ASSERT_NO_FATAL_FAILURE(startSorvan({}, {}, dataHome.path()));
    ASSERT_NO_FATAL_FAILURE(bringTheMoment());
    const QRegularExpressionMatch kept =
        line(QStringLiteral("event=filesKept keeper=(\\d+)$")).match(sorvan().waitForLine(line(QStringLiteral("event=filesKept")), 0, 0ms));
    ASSERT_TRUE(kept.hasMatch()) << "the held save kept no files";
    const struct Keeper {
        pid_t pid;
        ~Keeper() { ::kill(pid, SIGKILL); }
    } keeper{static_cast<pid_t>(kept.captured(1).toLong())};
    ASSERT_GT(keeper.pid, 0);
    ASSERT_FALSE(sorvanWindows().empty());

    const auto deadline = SorvanProcess::Clock::now() + sorvan::testing::scaledDeadline(quitBounds::total);
    ASSERT_NO_FATAL_FAILURE(askToQuit());
    sorvan().waitUntil([&] { return sorvanWindows().empty(); }, quitBounds::total);
    // Once the process has ended, the server may still be reading what it sent last: each
    // look is a round trip to it.
    while (!sorvanWindows().empty() && SorvanProcess::Clock::now() < deadline) {
    }
    const std::vector<NativeWindow> left = sorvanWindows();
    EXPECT_TRUE(left.empty()) << left.size() << " windows still on the screen, the first \""
                              << left.front().title.toStdString() << "\"";
}

INSTANTIATE_TEST_SUITE_P(Paths, AQuitWhileTheHomeHoldsEveryWrite,
                         ::testing::Values(std::tuple(Way::menu, Moment::catalogWriteHangs),
                                           std::tuple(Way::sigterm, Moment::catalogWriteHangs)),
                         [](const auto& info) {
                             return std::string(nameOf(std::get<0>(info.param))) + nameOf(std::get<1>(info.param));
                         });

// Two signals the moment the program can hear them, long before its event loop runs: the
// first waits unread, and the second ends the program at once, saying so.
using ASecondSignal = RealDisplayTest;

TEST_F(ASecondSignal, EndsTheProgramAtOnceWhileTheFirstIsUnread)
{
    SorvanProcess program({"DISPLAY=" + displayName(), "QT_QPA_PLATFORM=xcb"});
    ASSERT_TRUE(program.waitUntil([&] { return program.catchesQuitSignals(); })) << program.tail().toStdString();
    program.send(SIGTERM);
    const std::optional<int> status = program.endWith(SIGINT, 5s);
    ASSERT_TRUE(status) << "still running after the second signal:\n" << program.tail().toStdString();
    // Two signals pending at once may be handled in either order: the one handled second ends
    // the program, and says so.
    ASSERT_TRUE(*status == 128 + SIGINT || *status == 128 + SIGTERM) << *status << "\n" << program.tail().toStdString();
    const QString second = *status == 128 + SIGINT ? QStringLiteral("SIGINT") : QStringLiteral("SIGTERM");
    EXPECT_FALSE(program.waitForLine(QRegularExpression(second + QStringLiteral(" while quitting: ending at once")), 0, 0ms).isEmpty())
        << program.tail().toStdString();
}

} // namespace
} // namespace sorvan::test
