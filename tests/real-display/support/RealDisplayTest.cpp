#include "RealDisplayTest.h"

#include <QDir>

namespace sorvan::test {

namespace {

QString testName()
{
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    QString name = QString::fromUtf8(info->test_suite_name()) + QLatin1Char('.') + QString::fromUtf8(info->name());
    return name.replace(QLatin1Char('/'), QLatin1Char('_'));
}

} // namespace

void finishOnDisplayTest(SorvanOnDisplay& screen)
{
    if (!screen.started())
        return;
    if (::testing::Test::HasFailure()) {
        keepScreenshot(screen.x(), QStringLiteral("failure"));
        ADD_FAILURE() << "The program's last lines:\n" << screen.sorvan().tail().toStdString();
    }
    // The program's own output is read by the test, not shown: a sanitizer's report in it
    // would pass unseen.
    screen.stop();
    for (const QString& report : screen.sorvan().sanitizerReports())
        ADD_FAILURE() << "The program's sanitizer reported:\n" << report.toStdString();
}

QImage keepScreenshot(XDisplayClient& x, const QString& name)
{
    const QImage screen = x.capture();
    const QString folder = QStringLiteral(SORVAN_SCREENSHOT_DIR "/real-display");
    QDir().mkpath(folder);
    screen.save(folder + QLatin1Char('/') + testName() + QLatin1Char('-') + name + QStringLiteral(".png"));
    return screen;
}

} // namespace sorvan::test
