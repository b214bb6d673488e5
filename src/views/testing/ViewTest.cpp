/*
 * Builds one Qt application with a fixed screen, DPI, style, font and language, then helps widget
 * tests show, grab, probe and click. ViewEnvironment::ensure() has to run before a test makes a
 * widget; the ViewTest fixture calls it as a suite starts. show() settles palette and size,
 * screenshot() grabs the widget and passes the image to saveScreenshot(), and pixelsLike() and
 * shareAround() count colours in such an image. The application pointer is shared: ensure() goes
 * by it and a global test environment deletes it.
 */
#include "views/testing/ViewTest.h"

#include "localisation/Localization.h"
#include "views/theme/SorvanFocusRing.h"

#include <QApplication>
#include <QDir>
#include <QFontDatabase>
#include <QFontInfo>
#include <QLabel>
#include <QMouseEvent>
#include <QStyleFactory>
#include <QTemporaryFile>
#include <QTextLayout>
#include <QTextOption>

#include <cstdlib>
#include <limits>
#include <stdexcept>

namespace sorvan::views {

namespace {

const QString cjkFamily = QStringLiteral("WenQuanYi Micro Hei");

// Fills in a variable only when it is unset or empty, so a platform chosen outside the program
// wins.
void setDefault(const char* name, const char* value)
{
    if (qEnvironmentVariableIsEmpty(name)) {
        qputenv(name, value);
    }
}

QApplication* application = nullptr;

// Releases the application when the tests are done, while Qt's globals still live, so that
// the font database lets go of what it holds and leak checkers see a clean end.
class ApplicationRelease final : public ::testing::Environment {
public:
    void TearDown() override
    {
        delete application;
        application = nullptr;
    }
};
// GoogleTest owns the environment from here on and deletes it itself.
const auto* const applicationRelease = ::testing::AddGlobalTestEnvironment(new ApplicationRelease);

void makeApplication()
{
    setDefault("QT_QPA_PLATFORM", "offscreen");
    // A 1920 × 1200 screen, as a person's: the desktop viewer shows a display at its own size
    // there, and menus and popups open where they are asked to, not pushed onto a small screen.
    if (qgetenv("QT_QPA_PLATFORM") == "offscreen") {
        // Static, because a QTemporaryFile removes its file when destroyed, and the platform
        // plugin opens it by name only while the application is constructed.
        static QTemporaryFile screens;
        if (screens.open()) {
            screens.write(R"({"screens": [{"name": "Test Screen", "x": 0, "y": 0, "width": 1920, "height": 1200,
                              "logicalDpi": 96, "logicalBaseDpi": 96, "dpr": 1}]})");
            // Without the flush the text could still sit in the write buffer when the plugin reads
            // the file.
            screens.flush();
            qputenv("QT_QPA_PLATFORM", "offscreen:configfile=" + QFile::encodeName(screens.fileName()));
        }
    }
    // Unlike the platform, these three replace what the environment holds, so a desktop's own
    // scaling cannot change sizes. They must be set before the application starts and reads them.
    qputenv("QT_FONT_DPI", "96");
    qputenv("QT_ENABLE_HIGHDPI_SCALING", "0");
    qputenv("QT_SCALE_FACTOR", "1");
    // QApplication keeps references to argc and argv, which must stay valid as long as it lives.
    static int argc = 1;
    static char name[] = "sorvan-view-test";
    static char* argv[] = {name, nullptr};
    // Made once for the whole test program: Qt allows one application object per process.
    application = new QApplication(argc, argv);
    QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
    // As the program does: every window shows the focus ring.
    SorvanFocusRing::coverEveryWindow();
    if (!QFontDatabase::families().contains(cjkFamily)) {
        throw std::runtime_error("view tests need the font \"WenQuanYi Micro Hei\" (package fonts-wqy-microhei)");
    }
    QFont font(cjkFamily);
    font.setPixelSize(13);
    QApplication::setFont(font);
    // QFont holds only the family asked for; QFontInfo tells the one Qt matched, so a silent
    // substitute is caught here.
    if (QFontInfo(QApplication::font()).family() != cjkFamily) {
        throw std::runtime_error("view tests could not select the font \"WenQuanYi Micro Hei\"");
    }
    Localization::installShared(std::make_shared<Localization>(AppLanguage::simplifiedChinese));
}

// Puts an underscore for each character but letters, digits, hyphens, underscores and dots:
// "Dark/card 2" becomes "Dark_card_2", so a slash makes no extra directory.
QString fileSafe(QString name)
{
    for (QChar& c : name) {
        if (!c.isLetterOrNumber() && c != QLatin1Char('-') && c != QLatin1Char('_') && c != QLatin1Char('.')) {
            c = QLatin1Char('_');
        }
    }
    return name;
}

} // namespace

void ViewEnvironment::ensure()
{
    if (!application) {
        makeApplication();
    }
}

QPalette ViewEnvironment::palette(Appearance appearance)
{
    return systemPalette(appearance);
}

QString ViewEnvironment::screenshotDirectory()
{
    return QStringLiteral(SORVAN_SCREENSHOT_DIR);
}

void ViewTest::show(QWidget& widget, Appearance appearance)
{
    widget.setPalette(ViewEnvironment::palette(appearance));
    widget.setAutoFillBackground(true);
    widget.show();
    // Children added to a visible widget are shown, and its layout redone, by posted events:
    // let them run before the size is taken, so a view that changed its content is measured
    // with it.
    QApplication::processEvents();
    widget.adjustSize();
    QApplication::processEvents();
}

QImage ViewTest::screenshot(QWidget& widget, const QString& name) const
{
    const QImage image = widget.grab().toImage();
    saveScreenshot(image, name);
    return image;
}

int ViewTest::pixelsLike(const QImage& image, const QColor& color, int tolerance)
{
    int count = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QColor pixel = image.pixelColor(x, y);
            count += std::abs(pixel.red() - color.red()) <= tolerance
                  && std::abs(pixel.green() - color.green()) <= tolerance
                  && std::abs(pixel.blue() - color.blue()) <= tolerance;
        }
    }
    return count;
}

double ViewTest::shareAround(const QImage& window, const QWidget& control, int inner, int outer, const QColor& colour)
{
    const QWidget& top = *control.window();
    const QRect shape(control.mapTo(&top, QPoint(0, 0)), control.size());
    // The outer rectangle less the inner one is the band. A control of 100 × 20 with inner 1 and
    // outer 3 gives 106 × 26 less 102 × 22, or 512 points.
    const QRect band = shape.adjusted(-outer, -outer, outer, outer);
    const QRect within = shape.adjusted(-inner, -inner, inner, inner);
    const QWidget& parent = *control.parentWidget();
    // visibleRegion() is in the parent's own coordinates, so it is moved into the window's, like
    // the band. The control must have a parent.
    const QRect shown = parent.visibleRegion().boundingRect().translated(parent.mapTo(&top, QPoint(0, 0)));
    const double scale = window.devicePixelRatio();
    int counted = 0;
    int alike = 0;
    for (int y = band.top(); y <= band.bottom(); ++y) {
        for (int x = band.left(); x <= band.right(); ++x) {
            const QPoint at(x, y);
            if (within.contains(at) || !shown.contains(at))
                continue;
            ++counted;
            // Geometry is in logical points, the image in device pixels: at a ratio of 2, point
            // (10, 5) is read at pixel (20, 10).
            const QColor seen = window.pixelColor(QPoint(int(x * scale), int(y * scale)));
            alike += std::abs(seen.red() - colour.red()) <= 40 && std::abs(seen.green() - colour.green()) <= 40
                  && std::abs(seen.blue() - colour.blue()) <= 40;
        }
    }
    // With none of the band in view the share is 0, not a division by zero.
    return counted == 0 ? 0 : double(alike) / counted;
}

void ViewTest::saveScreenshot(const QImage& image, const QString& name) const
{
    if (image.isNull()) {
        return;  // a widget without area has nothing to review
    }
    // Null while no test is running, as in a suite's set-up; such images go under "views".
    const ::testing::TestInfo* test = ::testing::UnitTest::GetInstance()->current_test_info();
    const QString suite = test ? QString::fromUtf8(test->test_suite_name()) : QStringLiteral("views");
    QDir directory(ViewEnvironment::screenshotDirectory());
    directory.mkpath(fileSafe(suite));
    const QString file = directory.filePath(fileSafe(suite) + QLatin1Char('/') + fileSafe(name) + QStringLiteral(".png"));
    EXPECT_TRUE(image.save(file)) << "could not write " << file.toStdString();
}

void ViewTest::click(QWidget& widget, QPointF at)
{
    QMouseEvent press(QEvent::MouseButtonPress, at, widget.mapToGlobal(at), Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
    QApplication::sendEvent(&widget, &press);
    // By Qt's rule the buttons held at a release leave out the one just let go.
    QMouseEvent release(QEvent::MouseButtonRelease, at, widget.mapToGlobal(at), Qt::LeftButton, Qt::NoButton,
                        Qt::NoModifier);
    QApplication::sendEvent(&widget, &release);
}

void ViewTest::click(QWidget& widget)
{
    click(widget, QRectF(widget.rect()).center());
}

int lastLineLength(const QLabel& label)
{
    QTextLayout layout(label.text(), label.font());
    QTextOption option;
    option.setWrapMode(QTextOption::WordWrap);
    layout.setTextOption(option);
    layout.beginLayout();
    QTextLine last;
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        // The width decides how much text the line takes, so it must be set before the next
        // createLine() carries on.
        line.setLineWidth(label.contentsRect().width());
        last = line;
    }
    layout.endLayout();
    // A single line has no short end to find, so the largest int passes a minimum-length check.
    if (!last.isValid() || layout.lineCount() < 2)
        return std::numeric_limits<int>::max();
    // The line may include the space it broke at, hence the trim; U+2060 is the word joiner. The
    // count is in UTF-16 units.
    return static_cast<int>(label.text().mid(last.textStart(), last.textLength()).trimmed().remove(QChar(0x2060)).size());
}

} // namespace sorvan::views
