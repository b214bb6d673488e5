#include "RealDisplayTest.h"

#include <QDir>
#include <QFile>

#include <csignal>

namespace sorvan::test {

namespace {

QString testName()
{
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    QString name = QString::fromUtf8(info->test_suite_name()) + QLatin1Char('.') + QString::fromUtf8(info->name());
    return name.replace(QLatin1Char('/'), QLatin1Char('_'));
}

QString keptFile(const QString& name, const char* suffix)
{
    const QString folder = QStringLiteral(SORVAN_SCREENSHOT_DIR "/real-display");
    QDir().mkpath(folder);
    return folder + QLatin1Char('/') + testName() + QLatin1Char('-') + name + QLatin1String(suffix);
}

// The program's whole log beside the failure's screenshot: the report shows only its end.
void keepLog(const QStringList& lines)
{
    QFile file(keptFile(QStringLiteral("failure"), ".log"));
    if (file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        file.write(lines.join(QLatin1Char('\n')).toUtf8());
}

} // namespace

void finishOnDisplayTest(SorvanOnDisplay& screen)
{
    if (!screen.started())
        return;
    if (::testing::Test::HasFailure()) {
        keepScreenshot(screen.x(), QStringLiteral("failure"));
        keepLog(screen.sorvan().lines());
        ADD_FAILURE() << "The program's last lines:\n" << screen.sorvan().tail().toStdString();
    }
    // Asked to quit as the system asks (a logout), the program ends by itself: one that had to
    // be killed would keep a person's session waiting.
    const std::optional<int> status = screen.sorvan().endWith(SIGTERM);
    EXPECT_TRUE(status && *status >= 0) << "the program did not end when asked to quit; its last lines:\n"
                                        << screen.sorvan().tail().toStdString();
    // The program's own output is read by the test, not shown: a sanitizer's report in it
    // would pass unseen.
    screen.stop();
    for (const QString& report : screen.sorvan().sanitizerReports())
        ADD_FAILURE() << "The program's sanitizer reported:\n" << report.toStdString();
}

QImage keepScreenshot(XDisplayClient& x, const QString& name)
{
    const QImage screen = x.capture();
    keepPicture(screen, name);
    return screen;
}

void keepPicture(const QImage& picture, const QString& name)
{
    picture.save(keptFile(name, ".png"));
}

} // namespace sorvan::test
