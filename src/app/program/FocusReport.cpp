/*
 * When SORVAN_REPORT_FOCUS asks for it, logs which widget has the keyboard focus, where it stands
 * on the screen and whether it takes typing, and also mouse button events and message boxes as
 * they appear. Focus changes and a timer both lead to the same report, which is written only if it
 * differs from the last one. An event filter on the application writes the pointer and alert
 * lines.
 */
#include "app/program/FocusReport.h"

#include "views/theme/SorvanFocusRing.h"

#include <QAbstractSpinBox>
#include <QApplication>
#include <QLineEdit>
#include <QLoggingCategory>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QTextEdit>
#include <QTimer>
#include <QWidget>

namespace sorvan {

namespace {

Q_LOGGING_CATEGORY(lcFocusReport, "FocusReport")

// Often enough that a test that waits for the screen to settle reads the widget's place after
// a scroll or a slide; the report writes a line only when something changed.
constexpr int reportIntervalMs = 50;

bool takesTyping(const QWidget& widget)
{
    return qobject_cast<const QLineEdit*>(&widget) || qobject_cast<const QAbstractSpinBox*>(&widget)
        || qobject_cast<const QTextEdit*>(&widget) || qobject_cast<const QPlainTextEdit*>(&widget);
}

QString describe(const QWidget& widget)
{
    const QWidget* window = widget.window();
    const QRect frame(widget.mapToGlobal(QPoint(0, 0)), widget.size());
    // internalWinId() gives 0 while the window has no native handle; winId() would create one, so
    // asking would change what is reported on.
    return QStringLiteral("widget=%1 name=%2 window=%3 rect=%4,%5,%6,%7")
        .arg(QString::fromLatin1(widget.metaObject()->className()),
             widget.objectName().isEmpty() ? QStringLiteral("-") : widget.objectName())
        .arg(window ? static_cast<qulonglong>(window->internalWinId()) : 0)
        .arg(frame.x())
        .arg(frame.y())
        .arg(frame.width())
        .arg(frame.height());
}

} // namespace

std::unique_ptr<FocusReport> FocusReport::whenAsked()
{
    // Unset and empty both mean no report; any other value turns it on, even "0".
    if (qEnvironmentVariableIsEmpty("SORVAN_REPORT_FOCUS"))
        return nullptr;
    return std::unique_ptr<FocusReport>(new FocusReport);
}

FocusReport::FocusReport()
{
    connect(qApp, &QApplication::focusChanged, this, &FocusReport::report);
    // focusChanged says nothing when the focused widget moves, resizes or is hidden, so the timer
    // looks again for those.
    timer_ = new QTimer(this);
    connect(timer_, &QTimer::timeout, this, &FocusReport::report);
    timer_->start(reportIntervalMs);
    qApp->installEventFilter(this);
}

FocusReport::~FocusReport()
{
    qApp->removeEventFilter(this);
}

void FocusReport::report()
{
    const QWidget* focus = QApplication::focusWidget();
    QString line = QStringLiteral("event=focusReport ");
    if (!focus || !focus->isVisible()) {
        line += QStringLiteral("widget=none");
    } else {
        line += describe(*focus);
        line += QStringLiteral(" typing=%1 holder=%2")
                    .arg(takesTyping(*focus) ? 1 : 0)
                    .arg(SorvanFocusRing::holdsFocusOnly(*focus) ? 1 : 0);
    }
    // The whole line is compared, so the same widget one pixel lower (rect=10,20 to rect=10,21) is
    // written again.
    if (line == last_)
        return;
    last_ = line;
    qCDebug(lcFocusReport).noquote() << line;
}

bool FocusReport::eventFilter(QObject* watched, QEvent* event)
{
    // Only widgets' events are read: among the others, the work other threads post to the main
    // thread, which that work's receiver takes over from its thread first.
    if (!watched->isWidgetType())
        return QObject::eventFilter(watched, event);
    const QEvent::Type type = event->type();
    if (type == QEvent::Show) {
        if (const auto* alert = qobject_cast<const QMessageBox*>(watched)) {
            // On one line: the words' own line breaks as spaces.
            const QString words = (alert->text() + QLatin1Char(' ') + alert->informativeText()).simplified();
            qCDebug(lcFocusReport).noquote() << QStringLiteral("event=alertReport text=%1").arg(words);
        }
    }
    if (type == QEvent::MouseButtonPress || type == QEvent::MouseButtonRelease || type == QEvent::MouseButtonDblClick) {
        const auto* widget = qobject_cast<QWidget*>(watched);
        const auto* mouse = static_cast<QMouseEvent*>(event);
        // Qt offers a mouse event that a widget ignores to its parent, and the filter sees each
        // offer. A press on a label inside a card may come twice with one timestamp: the label is
        // reported, the card skipped. The type is compared too, so that a press and a release with
        // equal timestamps both count.
        if (widget && (mouse->timestamp() != lastPointerTime_ || type != lastPointerType_)) {
            lastPointerTime_ = mouse->timestamp();
            lastPointerType_ = type;
            const char* kind = type == QEvent::MouseButtonPress     ? "press"
                               : type == QEvent::MouseButtonRelease ? "release"
                                                                    : "double";
            qCDebug(lcFocusReport).noquote() << QStringLiteral("event=pointerReport kind=%1 ").arg(QLatin1String(kind))
                                                    + describe(*widget);
        }
    }
    // The filter only watches: the base class returns false, so the event goes on to its receiver.
    return QObject::eventFilter(watched, event);
}

} // namespace sorvan
