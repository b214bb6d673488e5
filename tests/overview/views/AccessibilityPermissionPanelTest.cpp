#include "overview/views/AccessibilityPermissionPanel.h"

#include "localisation/testing/InLanguage.h"
#include "views/testing/ViewTest.h"

#include <QLabel>

#include <gtest/gtest.h>

#include <string>

namespace sorvan::views {
namespace {

class PermissionPanelLines : public ViewTest, public ::testing::WithParamInterface<AppLanguage> {};

// The panel's wrapped texts, at the width the drawer gives them, never end with a character
// or two alone on their last line ("口。").
TEST_P(PermissionPanelLines, LeaveNoLoneCharacterOnTheLastLine)
{
    const test::InLanguage language(GetParam());
    AccessibilityPermissionPanel panel({}, {});
    // The drawer is wider than the panel's column: its texts take their full width.
    panel.resize(480, 640);
    show(panel, Appearance::light);
    panel.resize(480, 640);
    QApplication::processEvents();
    int wrapped = 0;
    for (const QLabel* label : panel.findChildren<QLabel*>()) {
        if (!label->isVisible() || !label->wordWrap() || label->text().isEmpty())
            continue;
        ++wrapped;
        EXPECT_GE(lastLineLength(*label), 4) << "a stray last line: " << label->text().toStdString();
    }
    EXPECT_GE(wrapped, 2) << "fixture: the explanation and where to allow it";
    screenshot(panel, code(GetParam()));
}

INSTANTIATE_TEST_SUITE_P(Languages, PermissionPanelLines,
                         ::testing::Values(AppLanguage::simplifiedChinese, AppLanguage::traditionalChinese,
                                           AppLanguage::japanese, AppLanguage::korean, AppLanguage::english,
                                           AppLanguage::german),
                         [](const auto& info) { return code(info.param).replace(u'-', u'_').toStdString(); });

} // namespace
} // namespace sorvan::views
