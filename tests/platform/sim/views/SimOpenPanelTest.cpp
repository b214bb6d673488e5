/*
 * Drives an open panel over a simulated desktop through its real Qt widgets, finding the list,
 * path box and buttons as children of the sheet and acting on them. The fixture installs its
 * applications first, so the panel has folders to list. Starting a request creates the sheet, and
 * the callback records each answer in a counter and an optional, which the tests read after a
 * button click. The tests cover choosing an application inside a folder, cancelling once the panel
 * object is destroyed, the sheet's own language, and a request without a window.
 */
#include "platform/sim/SimDesktop.h"
#include "platform/sim/testing/SimDesktopHarness.h"
#include "platform/sim/views/SimApplicationIcons.h"
#include "platform/sim/views/SimOpenPanel.h"
#include "views/testing/ViewTest.h"

#include <QComboBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QListWidget>
#include <QPushButton>

#include <optional>

namespace sorvan::sim {
namespace {

// Editor and a utilities folder in "/Applications", and a plain file beside them.
class SimOpenPanelTest : public views::ViewTest {
protected:
    SimOpenPanelTest()
    {
        install(QStringLiteral("com.example.editor"), QStringLiteral("/Applications/Editor.app"));
        install(QStringLiteral("com.example.console"), QStringLiteral("/Applications/Utilities/Console.app"));
        install(QStringLiteral("com.example.notes"), QStringLiteral("/Applications/Read Me"));
        window.resize(560, 540);
        window.show();
    }

    void install(const QString& identifier, const QString& path)
    {
        SimInstalledApplication app;
        app.bundleIdentifier = identifier;
        app.path = path;
        // The last part of the path, such as "Editor.app" with its suffix, which is also the text
        // the tests look up in the list.
        app.displayName = QUrl::fromLocalFile(path).fileName();
        sim.desktop().installApplication(app);
    }

    void begin(QObject* on)
    {
        // The callback writes to the fixture and not to the panel, so an answer can still arrive
        // after a test has destroyed the panel. Counting as well as storing makes a second answer
        // visible.
        panel->beginSheet(on,
                          {QUrl::fromLocalFile(QStringLiteral("/Applications")), QStringLiteral("Launch"), true},
                          [this](platform::OpenPanelResult result) {
                              ++answers;
                              answer = std::move(result);
                          });
    }

    // Dereferences both the sheet and the found child, so it needs a request that has already
    // produced a sheet. With begin(nullptr) there is none, and this must not be called.
    QListWidget& items() const { return *panel->sheet()->findChild<QListWidget*>(QStringLiteral("items")); }
    QStringList names() const
    {
        QStringList result;
        for (int i = 0; i < items().count(); ++i)
            result << items().item(i)->text();
        return result;
    }
    // Null when nothing matches, because value(0) on an empty list gives a default pointer.
    QListWidgetItem* item(const QString& name) const { return items().findItems(name, Qt::MatchExactly).value(0); }

    SimDesktopHarness sim{SimDesktopHarness::twoDisplaysWithMenuBar()};
    // The harness owns the desktop; this pointer has a deleter that does nothing and only fits the
    // type the icons ask for. The harness must therefore outlive it, which its earlier declaration
    // ensures, as members are destroyed in reverse order.
    std::shared_ptr<SimDesktop> desktop{std::shared_ptr<SimDesktop>(&sim.desktop(), [](SimDesktop*) {})};
    std::unique_ptr<SimOpenPanel> panel = std::make_unique<SimOpenPanel>(
        sim.system().folders, sim.system().bundles, std::make_shared<SimApplicationIcons>(desktop));
    QWidget window;
    int answers = 0;
    std::optional<platform::OpenPanelResult> answer;
};

TEST_F(SimOpenPanelTest, ShowsTheStartFolderAsASheetAndOpensFoldersToChooseAnApplication)
{
    begin(&window);
    QDialog* sheet = panel->sheet();
    ASSERT_NE(sheet, nullptr);
    EXPECT_TRUE(sheet->isVisible());
    EXPECT_EQ(sheet->windowModality(), Qt::WindowModal);
    EXPECT_EQ(sheet->parentWidget(), &window);
    // "Utilities" was never installed by itself: it appears because Console's path runs through
    // it, and Console stays hidden until that folder is opened.
    EXPECT_EQ(names(), (QStringList{"Editor.app", "Utilities", "Read Me"}));
    EXPECT_FALSE(item(QStringLiteral("Read Me"))->flags() & Qt::ItemIsEnabled) << "only applications can be chosen";
    const auto* box = sheet->findChild<QDialogButtonBox*>();
    QPushButton* prompt = nullptr;
    // Found by role, since the button's text is the caller's and is itself checked below.
    for (QAbstractButton* button : box->buttons()) {
        if (box->buttonRole(button) == QDialogButtonBox::AcceptRole)
            prompt = qobject_cast<QPushButton*>(button);
    }
    ASSERT_NE(prompt, nullptr);
    EXPECT_EQ(prompt->text(), QStringLiteral("Launch"));
    EXPECT_TRUE(prompt->isDefault());
    screenshot(*sheet, QStringLiteral("open-panel"));

    Q_EMIT items().itemActivated(item(QStringLiteral("Utilities")));  // a double click
    EXPECT_EQ(names(), QStringList{"Console.app"});
    const auto* path = sheet->findChild<QComboBox*>(QStringLiteral("path"));
    EXPECT_EQ(path->itemText(0), QStringLiteral("Utilities"));
    EXPECT_EQ(path->itemText(path->count() - 1), QStringLiteral("/"));
    // Entering a folder is navigation and answers nothing; the request stays open until a button
    // is pressed.
    EXPECT_EQ(answers, 0);

    items().setCurrentRow(0);
    prompt->click();
    EXPECT_EQ(answers, 1);
    ASSERT_TRUE(answer && answer->ok);
    EXPECT_EQ(answer->urls, std::vector<QUrl>{QUrl::fromLocalFile(QStringLiteral("/Applications/Utilities/Console.app"))});
}

TEST_F(SimOpenPanelTest, CancellingAnswersOnceWithNothingEvenAfterThePanelHasGone)
{
    begin(&window);
    QDialog* sheet = panel->sheet();
    ASSERT_NE(sheet, nullptr);
    // The sheet pointer is taken before this, as the panel can't be asked for it afterwards. The
    // sheet has to survive the panel for the click below to work.
    panel.reset();

    sheet->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Cancel)->click();

    EXPECT_EQ(answers, 1);
    ASSERT_TRUE(answer);
    EXPECT_FALSE(answer->ok);
    EXPECT_TRUE(answer->urls.empty());
}

// Without a prompt of the caller's, every word of the sheet is the simulated system's.
TEST_F(SimOpenPanelTest, SpeaksTheSimulatedSystemsLanguage)
{
    panel = std::make_unique<SimOpenPanel>(sim.system().folders, sim.system().bundles,
                                           std::make_shared<SimApplicationIcons>(desktop),
                                           SimDesktopTexts({QStringLiteral("ja-JP")}));
    panel->beginSheet(&window, {QUrl::fromLocalFile(QStringLiteral("/Applications")), QString(), true},
                      [](platform::OpenPanelResult) {});
    QDialog* sheet = panel->sheet();
    ASSERT_NE(sheet, nullptr);
    EXPECT_EQ(sheet->windowTitle(), QStringLiteral("開く"));
    const auto* box = sheet->findChild<QDialogButtonBox*>();
    QStringList words;
    for (QAbstractButton* button : box->buttons())
        words << button->text();
    // Button order depends on the platform's layout, so the words are sorted before they are
    // compared.
    words.sort();
    EXPECT_EQ(words, (QStringList{QStringLiteral("キャンセル"), QStringLiteral("開く")}));
    sheet->reject();
}

TEST_F(SimOpenPanelTest, WithoutAWindowNothingShows)
{
    begin(nullptr);
    EXPECT_EQ(panel->sheet(), nullptr);
    EXPECT_EQ(answers, 0);
}

} // namespace
} // namespace sorvan::sim
