// Every window and panel of Sorvan's in each language, light and dark, on the least display
// at its least size and on the default one at its default size: each text is shown whole, or
// ends in "…" with the whole of it in its tooltip; no wrapped line holds a lone character,
// starts with closing punctuation or splits a word; no text runs into a control or past the
// window's edge; each text but a disabled control's reads against its ground. What is found
// prints as a table: window, language, appearance, size, widget, problem. SORVAN_TEXT_FIT_TABLE
// names a file the rows are appended to; SORVAN_TEXT_FIT_SHOTS a folder each window checked is
// saved to as a picture, to look at.
#include "ProgramEndToEnd.h"

#include "app/root/AppServices.h"
#include "app/root/WorkspaceSessionRegistryAdapter.h"
#include "editor/views/WorkspaceEditorLocationSection.h"
#include "editor/views/WorkspaceEditorTemplateButton.h"
#include "editor/views/WorkspaceLocationPicker.h"
#include "layout-picker/views/WindowLayoutButton.h"
#include "layout-picker/views/WindowLayoutPicker.h"
#include "localisation/ResourceDirectory.h"
#include "localisation/StringsFile.h"
#include "localisation/testing/InLanguage.h"
#include "overview/views/CardCircleButton.h"
#include "overview/views/WorkspaceOverviewCard.h"
#include "session/views/WorkspaceApplicationPicker.h"
#include "session/views/WorkspacePanel.h"
#include "session/views/WorkspaceSessionController.h"
#include "session/views/WorkspaceSessionControllerRegistry.h"
#include "session/views/WorkspaceSurface.h"
#include "views/testing/TextFitCheck.h"

#include <QFile>
#include <QListWidget>
#include <QMessageBox>
#include <QPushButton>
#include <QSet>
#include <QTabBar>
#include <QTest>
#include <QTextStream>

#include <chrono>
#include <map>
#include <variant>

namespace sorvan::test {
namespace {

using namespace std::chrono_literals;

enum class Size { least, standard };

struct SweepRow {
    QString window;
    QString language;
    QString appearance;
    QString size;
    QString widget;
    QString problem;
};

class TextFitSweep : public ProgramEndToEnd, public ::testing::WithParamInterface<AppLanguage> {
protected:
    void TearDown() override
    {
        program.reset();
        loop.runUntilIdle();
    }

    // The default setup in an appearance, on the default displays or with its primary one at
    // the least size Sorvan is made for.
    ProgramSetup setupFor(SystemAppearance appearance, Size size) const
    {
        ProgramSetup setup = defaultSetup();
        setup.appearance = appearance;
        setup.preferredLanguages = QStringList{code(GetParam())};
        if (size == Size::least) {
            sim::SimDisplay& primary = setup.desktop.displays.front();
            const double below = primary.visibleFrame.minY();
            const double above = primary.frame.height() - primary.visibleFrame.maxY();
            primary.frame = WorkspaceRect{{0, 0}, {1024, 700}};
            primary.visibleFrame = WorkspaceRect{{0, below}, {1024, 700 - below - above}};
            for (std::size_t i = 1; i < setup.desktop.displays.size(); ++i) {
                sim::SimDisplay& other = setup.desktop.displays[i];
                const double shift = 1024 - 1512;
                other.frame.origin.x += shift;
                other.visibleFrame.origin.x += shift;
            }
        }
        return setup;
    }

    // Checks a window as it shows now, at its least size first where it has one.
    void check(QWidget* window, const QString& name)
    {
        if (!window) {
            rows.push_back({name, language(), appearance, sizeName, QString(), QStringLiteral("not reached")});
            return;
        }
        if (size == Size::least && !window->minimumSize().isEmpty() && window->minimumSize() != window->size()) {
            window->resize(window->minimumSize());
            // The live session ticks on the clock: the loop is never idle while it is open.
            loop.runFor(100ms);
        }
        QApplication::processEvents();
        if (const QString shots = qEnvironmentVariable("SORVAN_TEXT_FIT_SHOTS"); !shots.isEmpty())
            window->grab().save(shots + QLatin1Char('/') + language() + QLatin1Char('-') + appearance + QLatin1Char('-')
                                + sizeName + QLatin1Char('-') + QString(name).replace(QLatin1Char(' '), QLatin1Char('_'))
                                + QStringLiteral(".png"));
        const auto isWholeText = [this](const QString& text) { return tableTexts.contains(text); };
        for (const views::TextFitFinding& finding : views::textFitFindings(*window, isWholeText)) {
            rows.push_back({name, language(), appearance, sizeName,
                            finding.widget + (finding.detail.isEmpty() ? QString() : QStringLiteral(" — ") + finding.detail),
                            views::textFitProblemName(finding.problem)});
        }
    }

    QString language() const { return code(GetParam()); }

    void closePopup()
    {
        if (QWidget* popup = QApplication::activePopupWidget()) {
            QTest::keyClick(popup, Qt::Key_Escape);
            loop.runUntilIdle();
        }
    }

    // The drawer's tabs, Settings, the delete question, a window's layout picker, the editor
    // with each template, its location popover and a new Scene's editor.
    void sweepTheProgram()
    {
        startShowing(setupFor(appearanceValue, size));
        for (const OverviewCategory category : allOverviewCategories) {
            openTab(category);
            const char* tab = category == OverviewCategory::finder        ? "Finder"
                              : category == OverviewCategory::application ? "App"
                                                                          : "Scene";
            check(&drawer(), QStringLiteral("drawer, %1 tab").arg(QLatin1String(tab)));
        }
        sweepLayoutPicker();
        openTab(OverviewCategory::workspace);
        if (!shownCards<WorkspaceOverviewCard>().isEmpty()) {
            clickOn(*shownCards<WorkspaceOverviewCard>().front()->deleteButton());
            QMessageBox* question = nullptr;
            for (QWidget* window : QApplication::topLevelWidgets()) {
                if (auto* box = qobject_cast<QMessageBox*>(window); box && box->isVisible())
                    question = box;
            }
            check(question, QStringLiteral("delete question"));
            if (question) {
                QTest::keyClick(question, Qt::Key_Escape);
                loop.runUntilIdle();
            }
        }
        QWidget* settings = drawer().isVisible() ? chooseSettingsInTheDrawersMenu() : openSettings();
        check(settings, QStringLiteral("Settings"));
        if (settings) {
            QTest::keyClick(settings->windowHandle(), Qt::Key_Escape);
            loop.runUntilIdle();
        }
        sweepEditor();
    }

    void sweepLayoutPicker()
    {
        openTab(OverviewCategory::application);
        for (WindowOverviewCard* card : shownCards<WindowOverviewCard>()) {
            if (!card->layoutButton() || !card->layoutButton()->isEnabled())
                continue;
            pointer->click(DesktopPointer::centreOf(*card->layoutButton()));
            loop.runFor(100ms);
            check(card->layoutButton()->isPresented() ? card->layoutButton()->picker()->window() : nullptr,
                  QStringLiteral("layout picker"));
            closePopup();
            loop.runFor(100ms);
            return;
        }
    }

    void sweepEditor()
    {
        openTab(OverviewCategory::workspace);
        if (shownCards<WorkspaceOverviewCard>().isEmpty())
            return;
        clickOn(*shownCards<WorkspaceOverviewCard>().front()->editButton());
        WorkspaceEditorView* editor = shownEditor();
        check(editor ? editor->window() : nullptr, QStringLiteral("editor"));
        if (!editor)
            return;
        if (WorkspaceEditorLocationSection* section = editor->locationSection();
            section && section->changeLocationButton() && section->changeLocationButton()->isVisible()) {
            clickOn(*section->changeLocationButton());
            check(section->picker() ? section->picker()->window() : nullptr, QStringLiteral("location popover"));
            closePopup();
        }
        int number = 0;
        for (WorkspaceEditorTemplateButton* button : editor->templateButtons()) {
            ++number;
            button->click();
            loop.runUntilIdle();
            check(editor->window(), QStringLiteral("editor, template %1").arg(number));
        }
    }

    // The live panel of "--workspace-demo" and its picker, both tabs.
    void sweepTheLiveSession()
    {
        ProgramSetup setup = setupFor(appearanceValue, size);
        setup.homePath = homePath() + QStringLiteral("-live");
        program = std::make_unique<SorvanProgram>(std::move(setup), runtime(),
                                                  QStringList{QStringLiteral("sorvan"), QStringLiteral("--workspace-demo")});
        program->start();
        loop.runFor(1s);
        const auto* sessions = dynamic_cast<const WorkspaceSessionRegistryAdapter*>(
            program->delegate()->services()->workspaceSessionControllers().get());
        if (!sessions) {
            check(nullptr, QStringLiteral("live panel"));
            return;
        }
        const std::shared_ptr<WorkspaceSessionController> session =
            sessions->registry()->sessions().at(WorkspaceSessionRegistering::demoWorkspaceID());
        WorkspaceSurface* surface = session->surface();
        check(surface ? surface->window() : nullptr, QStringLiteral("live panel"));
        if (!surface)
            return;
        surface->addButton()->click();
        loop.runFor(1s);
        auto* picker = dynamic_cast<WorkspaceApplicationPicker*>(session->picker().get());
        check(picker ? picker->window() : nullptr, QStringLiteral("live picker, windows"));
        if (picker) {
            if (picker->table()->count() > 0) {
                picker->table()->setCurrentRow(0);
                loop.runFor(200ms);
                check(picker->window(), QStringLiteral("live picker, a row chosen"));
            }
            picker->setMode(WorkspaceApplicationPicker::launchMode);
            loop.runFor(1s);
            check(picker->window(), QStringLiteral("live picker, launch"));
        }
    }

    // The texts of the language's table as they stand, its keys for Simplified Chinese.
    QSet<QString> readTableTexts() const
    {
        const bool chinese = GetParam() == AppLanguage::simplifiedChinese;
        QFile file(L10n::findResourceDirectory() + QLatin1Char('/') + (chinese ? QStringLiteral("en") : code(GetParam()))
                   + QStringLiteral(".lproj/Localizable.strings"));
        QSet<QString> texts;
        if (!file.open(QIODevice::ReadOnly))
            return texts;
        const auto table = L10n::parseStringsFile(file.readAll());
        if (const auto* read = std::get_if<L10n::StringsTable>(&table)) {
            for (const L10n::StringsEntry& entry : read->entries)
                texts.insert(chinese ? entry.key : entry.value);
        }
        return texts;
    }

    QSet<QString> tableTexts;
    std::vector<SweepRow> rows;
    SystemAppearance appearanceValue = SystemAppearance::light;
    QString appearance;
    Size size = Size::standard;
    QString sizeName;
};

// What is left as it is, with why. A tile of the editor at its least size, one of the three
// of a template with the most, is too narrow for the Japanese invitation's first phrase
// "ここに": it shows the first characters and the mark, the whole in its tooltip.
bool isKnown(const SweepRow& row)
{
    return row.language == QStringLiteral("ja") && row.size == QStringLiteral("least")
           && row.window.startsWith(QStringLiteral("editor, template"))
           && row.widget.startsWith(QStringLiteral("QLabel \"ここ"));
}

// Writes the rows as a table, to the test's output and, when SORVAN_TEXT_FIT_TABLE names a
// file, appended to it as tab-separated lines.
void print(const std::vector<SweepRow>& rows)
{
    QString table;
    QTextStream out(&table);
    for (const SweepRow& row : rows)
        out << row.window << '\t' << row.language << '\t' << row.appearance << '\t' << row.size << '\t' << row.widget
            << '\t' << row.problem << '\n';
    out.flush();
    std::cout << "window\tlanguage\tappearance\tsize\twidget\tproblem\n" << table.toStdString();
    if (const QString path = qEnvironmentVariable("SORVAN_TEXT_FIT_TABLE"); !path.isEmpty()) {
        QFile file(path);
        if (file.open(QIODevice::Append | QIODevice::Text))
            file.write(table.toUtf8());
    }
}

TEST_P(TextFitSweep, EveryTextFitsAndReads)
{
    const InLanguage language(GetParam());
    tableTexts = readTableTexts();
    for (const SystemAppearance look : {SystemAppearance::light, SystemAppearance::dark}) {
        for (const Size each : {Size::standard, Size::least}) {
            appearanceValue = look;
            appearance = look == SystemAppearance::dark ? QStringLiteral("dark") : QStringLiteral("light");
            size = each;
            sizeName = each == Size::least ? QStringLiteral("least") : QStringLiteral("default");
            sweepTheProgram();
            program.reset();
            loop.runUntilIdle();
            sweepTheLiveSession();
            program.reset();
            loop.runUntilIdle();
        }
    }
    print(rows);
    std::map<QString, int> counts;
    for (const SweepRow& row : rows) {
        if (!isKnown(row))
            ++counts[row.problem];
    }
    for (const auto& [problem, count] : counts)
        ADD_FAILURE() << count << " × " << problem.toStdString() << " (the table above)";
}

INSTANTIATE_TEST_SUITE_P(Languages, TextFitSweep,
                         ::testing::Values(AppLanguage::simplifiedChinese, AppLanguage::traditionalChinese,
                                           AppLanguage::english, AppLanguage::japanese, AppLanguage::korean,
                                           AppLanguage::german, AppLanguage::french, AppLanguage::spanish,
                                           AppLanguage::brazilianPortuguese, AppLanguage::italian),
                         [](const auto& info) { return code(info.param).replace(QLatin1Char('-'), QString()).toStdString(); });

} // namespace
} // namespace sorvan::test
