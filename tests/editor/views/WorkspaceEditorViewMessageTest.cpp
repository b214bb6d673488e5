#include "editor/WorkspaceEditorIssue.h"
#include "editor/WorkspaceEditorModel.h"
#include "editor/views/WorkspaceEditorLayoutSlots.h"
#include "editor/views/WorkspaceEditorView.h"
#include "foundation/VirtualLoop.h"
#include "localisation/L10n.h"
#include "localisation/testing/InLanguage.h"
#include "views/testing/ViewTest.h"

#include <QApplication>
#include <QFontMetrics>
#include <QLabel>
#include <QLayout>
#include <QScrollArea>
#include <QScrollBar>

#include <ostream>

namespace sorvan::views {
namespace {

// An editor at its first size over a model that shows an incomplete apply's issue: a result,
// two failed windows, the title and the recovery.
class EditorMessage : public ViewTest {
protected:
    void showIssue(Appearance appearance = Appearance::light)
    {
        const QString lines = QStringLiteral("Notes：窗口没有来到最前面。\nSafari：窗口没有移动到它的位置，因为应用无法完成这个请求。");
        model->fields.messageContent.set(reportWorkspaceEditorIssue(
            WorkspaceEditorIssueKind::applyIncomplete, L10n::Message(QStringLiteral("配置已保存，但场景未能完整应用。")),
            nullptr, lines));
        view.resize(1080, 700);
        show(view, appearance);
        QApplication::processEvents();
    }
    // Whether the whole message is in sight, none of it behind a scroll.
    bool showsWholeMessage() const
    {
        const QScrollArea& area = *view.messageArea();
        return area.isVisible() && area.verticalScrollBar()->maximum() == 0
            && view.messageLabel()->geometry().bottom() < area.viewport()->height();
    }

    VirtualLoop loop;
    std::shared_ptr<WorkspaceEditorModel> model =
        WorkspaceEditorModel::create({}, std::nullopt, {}, WorkspaceEditorApplicationScan{loop.executor(), {}});
    WorkspaceEditorView view{model, {}};
};

class EditorMessageInLanguage : public EditorMessage, public ::testing::WithParamInterface<AppLanguage> {};

TEST_P(EditorMessageInLanguage, ShowsTheWholeIssueWithoutScrolling)
{
    const test::InLanguage language(GetParam());
    showIssue();
    EXPECT_TRUE(showsWholeMessage()) << view.messageLabel()->text().toStdString();
}

INSTANTIATE_TEST_SUITE_P(Languages, EditorMessageInLanguage,
                         ::testing::Values(AppLanguage::german, AppLanguage::japanese, AppLanguage::simplifiedChinese,
                                           AppLanguage::english),
                         [](const auto& info) { return code(info.param).replace(u'-', u'_').toStdString(); });

// An issue shown before the language changes reads in the new language afterwards, whole.
TEST_F(EditorMessage, AShownIssueFollowsAChangeOfLanguage)
{
    const test::InLanguage chinese(AppLanguage::simplifiedChinese);
    showIssue();
    const QString before = view.messageLabel()->text();
    ASSERT_TRUE(before.startsWith(QStringLiteral("配置已保存，但场景未能完整应用。"))) << before.toStdString();

    const test::InLanguage german(AppLanguage::german);
    QApplication::processEvents();
    const QString after = view.messageLabel()->text();
    EXPECT_EQ(after, model->message());
    EXPECT_FALSE(after.contains(QStringLiteral("配置已保存"))) << after.toStdString();
    EXPECT_EQ(after.section(QLatin1Char('\n'), 0, 0),
              L10n::text(L10n::Message(QStringLiteral("配置已保存，但场景未能完整应用。"))));
    EXPECT_TRUE(showsWholeMessage());
}

// Three members in three columns, then a template of two positions: its refusal is one line,
// and it takes that line's room alone; the diagram gives up no more than that line and keeps
// the height at which its tiles' names read.
TEST_F(EditorMessage, ATemplatesOneLineRefusalTakesOneLinesRoom)
{
    const test::InLanguage english(AppLanguage::english);
    platform::Screen screen;
    screen.frame = screen.visibleFrame = {0, 0, 1440, 875};
    model->fields.screens.set({screen});
    model->setName(QStringLiteral("Writing"));
    model->changeTemplate(WorkspaceLayoutTemplate::threeColumns);
    model->fields.applications.modify([&](auto& applications) {
        for (const QUuid& leaf : model->layout().root->leafIDs())
            applications[leaf] = WorkspaceApplication{QStringLiteral("com.example.notes"), QStringLiteral("Notes")};
    });
    show(view, Appearance::light);
    view.resize(1080, 700);
    QApplication::processEvents();
    ASSERT_TRUE(view.layoutSlots()->area());
    const WorkspaceSize before = view.layoutSlots()->area()->picture;

    model->changeTemplate(WorkspaceLayoutTemplate::twoColumns);
    QApplication::processEvents();
    screenshot(view, QStringLiteral("template-refused"));

    const QString refusal = view.messageLabel()->text();
    ASSERT_FALSE(refusal.isEmpty()) << "the template was taken";
    const QFontMetrics metrics(view.messageLabel()->font());
    const int line = view.messageLabel()->height();
    ASSERT_LT(line, 2 * metrics.lineSpacing()) << refusal.toStdString() << " is not one line";
    const QMargins padding = view.messageArea()->widget()->layout()->contentsMargins();
    EXPECT_EQ(view.messageArea()->height(), line + padding.top() + padding.bottom())
        << "the message takes more room than its line";
    ASSERT_TRUE(view.layoutSlots()->area());
    const WorkspaceSize after = view.layoutSlots()->area()->picture;
    EXPECT_GE(after.height, before.height - view.messageArea()->height())
        << "the diagram went from " << before.width << " x " << before.height << " to " << after.width << " x "
        << after.height;
    EXPECT_GE(view.layoutSlots()->height(), view.layoutSlots()->readableHeight()) << "the tiles' names are cut";
}

class EditorMessageInAppearance : public EditorMessage, public ::testing::WithParamInterface<Appearance> {};

// The message is the orange of warnings, which on the light grey ground of the editor read
// faintly: it keeps at least 4.5 : 1 to the ground in either appearance.
TEST_P(EditorMessageInAppearance, ReadsOnTheEditorsGround)
{
    showIssue(GetParam());
    const QColor text = view.messageLabel()->palette().color(QPalette::WindowText);
    const QColor ground = view.palette().color(QPalette::Window);
    EXPECT_GE(contrastRatio(text, ground), 4.5) << text.name().toStdString() << " on " << ground.name().toStdString();
    EXPECT_GT(text.red(), text.blue()) << "still a warning's orange: " << text.name().toStdString();
}

INSTANTIATE_TEST_SUITE_P(Appearances, EditorMessageInAppearance,
                         ::testing::Values(Appearance::light, Appearance::dark),
                         [](const auto& info) { return info.param == Appearance::light ? "Light" : "Dark"; });

} // namespace
} // namespace sorvan::views
