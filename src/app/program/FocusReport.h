#pragma once

#include <QObject>
#include <QPointer>
#include <QRect>
#include <QString>

#include <memory>

class QTimer;
class QWidget;

namespace sorvan {

// For the tests that drive the program on a real display only, and off unless its environment
// sets SORVAN_REPORT_FOCUS: logs (at debug level) which widget has the keys, with its frame on
// the screen, whenever that changes or the widget moves, and which widget each mouse button
// press and release reaches, with its frame then, and the words of each alert as it shows. From
// outside, none of them can be read otherwise.
// Main thread only.
class FocusReport final : public QObject {
public:
    // The report, when the environment asks for one; none otherwise.
    static std::unique_ptr<FocusReport> whenAsked();
    ~FocusReport() override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    FocusReport();
    void report();

    QTimer* timer_ = nullptr;
    QString last_;
    // A press or release is delivered to a widget and then to its parents: the first is its own.
    ulong lastPointerTime_ = 0;
    int lastPointerType_ = 0;
};

} // namespace sorvan
