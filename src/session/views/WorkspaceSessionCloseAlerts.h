#pragma once

#include <QObject>
#include <QPointer>

class QMessageBox;

namespace sorvan {

// The alerts of one live session's close: the sheet that asks whether to keep the Scene's
// windows or close them too, and the alert that names the windows "close windows too" left
// open.
//
// Watches both weakly: each deletes itself once closed and then reads as none, so the session
// never holds an alert the person has dismissed. Main actor only.
class WorkspaceSessionCloseAlerts {
public:
    // The close sheet open now; null when none is.
    QMessageBox* sheet() const;
    void setSheet(QMessageBox* sheet);
    // The alert naming the windows left open; null when none shows.
    QMessageBox* failureAlert() const;
    void setFailureAlert(QMessageBox* alert);

private:
    QPointer<QObject> sheet_;  // a QMessageBox
    QPointer<QObject> failureAlert_;  // a QMessageBox
};

} // namespace sorvan
