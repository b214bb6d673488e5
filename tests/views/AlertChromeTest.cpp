#include "views/AlertChrome.h"

#include "views/Appearance.h"
#include "views/testing/ViewTest.h"

#include <QAbstractButton>
#include <QApplication>
#include <QLabel>
#include <QMessageBox>
#include <QStyle>

#include <cstdlib>
#include <string>

#include <ostream>

namespace sorvan::views {
namespace {

struct AlertCase {
    const char* name;
    Appearance appearance;
};

std::ostream& operator<<(std::ostream& out, const AlertCase& c)
{
    return out << c.name;
}

class AlertChromeTable : public ViewTest, public ::testing::WithParamInterface<AlertCase> {};
class AlertChromeWidth : public ViewTest {};

// An alert shown over the drawer, whose ground is the same grey, must not read as a part of
// it: its edges are drawn in a colour that stands out from that ground, and its buttons show
// their words alone.
TEST_P(AlertChromeTable, StandsApartFromTheGroundBelowWithWordsOnlyButtons)
{
    const AlertCase& c = GetParam();
    QMessageBox alert;
    alert.setIcon(QMessageBox::Warning);
    alert.setText(QStringLiteral("无法删除场景"));
    alert.setInformativeText(QStringLiteral("请稍后再试。"));
    alert.setStandardButtons(QMessageBox::Ok | QMessageBox::Cancel);
    // As the platform theme on X hands them out: Fusion gives none offscreen.
    for (QAbstractButton* button : alert.buttons())
        button->setIcon(alert.style()->standardIcon(QStyle::SP_DialogOkButton));
    dressAlert(alert);
    show(alert, c.appearance);
    const QImage image = screenshot(alert, QString::fromLatin1(c.name));

    const QColor ground = alert.palette().color(QPalette::Window);
    const auto distance = [&](QPoint at) {
        const QColor pixel = image.pixelColor(at);
        return std::abs(pixel.red() - ground.red()) + std::abs(pixel.green() - ground.green())
               + std::abs(pixel.blue() - ground.blue());
    };
    const int w = image.width();
    const int h = image.height();
    for (const QPoint edge : {QPoint(0, h / 2), QPoint(w - 1, h / 2), QPoint(w / 2, 0), QPoint(w / 2, h - 1)})
        EXPECT_GE(distance(edge), 90) << "the frame at " << edge.x() << "," << edge.y();
    EXPECT_GE(distance(QPoint(2, h / 2)), 6) << "a shade inside the frame";
    EXPECT_LE(distance(QPoint(12, h / 2)), 3) << "the shade fades before the content";

    for (const QAbstractButton* button : alert.buttons())
        EXPECT_TRUE(button->icon().isNull()) << button->text().toStdString();
}

INSTANTIATE_TEST_SUITE_P(Appearances, AlertChromeTable,
                         ::testing::Values(AlertCase{"Light", Appearance::light}, AlertCase{"Dark", Appearance::dark}),
                         [](const auto& info) { return std::string(info.param.name); });

// A long explanation under a short title reads in a few long lines, not in a narrow column of
// short ones; a short one keeps the box narrow. The box keeps its size once shown.
TEST_F(AlertChromeWidth, ALongExplanationTakesAFewWideLines)
{
    struct Case {
        QString explanation;
        int leastWidth;
        int mostLines;
    };
    const Case cases[] = {
        {QStringLiteral("Die gesicherten Apps und das Layout werden gelöscht; geöffnete Fenster bleiben, wie sie sind."),
         440, 3},
        {QStringLiteral("Bitte später erneut versuchen."), 0, 1},
    };
    for (const Case& c : cases) {
        QMessageBox alert;
        alert.setIcon(QMessageBox::Warning);
        alert.setText(QStringLiteral("Scene „Schreiben“ löschen?"));
        alert.setInformativeText(c.explanation);
        alert.addButton(QStringLiteral("Abbrechen"), QMessageBox::RejectRole);
        alert.addButton(QStringLiteral("Löschen"), QMessageBox::DestructiveRole);
        dressAlert(alert);
        show(alert, Appearance::light);
        const auto* informative = alert.findChild<QLabel*>(QStringLiteral("qt_msgbox_informativelabel"));
        ASSERT_NE(informative, nullptr);
        EXPECT_GE(informative->width(), c.leastWidth) << c.explanation.toStdString();
        const QFontMetrics metrics = informative->fontMetrics();
        const int lines = metrics.boundingRect(informative->contentsRect(), Qt::TextWordWrap, informative->text()).height()
                          / metrics.lineSpacing();
        EXPECT_LE(lines, c.mostLines) << c.explanation.toStdString();
        EXPECT_LE(alert.width(), 600) << c.explanation.toStdString();
        const QSize shown = alert.size();
        for (int pass = 0; pass < 5; ++pass)
            QApplication::processEvents();
        EXPECT_EQ(alert.size(), shown) << "resized again after showing";
    }
}

} // namespace
} // namespace sorvan::views
