/*
 * Both alerts are stored as QObject pointers, so the header gets by with a forward declaration of
 * QMessageBox; the getters cast back, and qobject_cast passes null through.
 */
#include "session/views/WorkspaceSessionCloseAlerts.h"

#include <QMessageBox>

namespace sorvan {

QMessageBox* WorkspaceSessionCloseAlerts::sheet() const
{
    return qobject_cast<QMessageBox*>(sheet_.data());
}

QMessageBox* WorkspaceSessionCloseAlerts::failureAlert() const
{
    return qobject_cast<QMessageBox*>(failureAlert_.data());
}

void WorkspaceSessionCloseAlerts::setSheet(QMessageBox* sheet)
{
    sheet_ = sheet;
}

void WorkspaceSessionCloseAlerts::setFailureAlert(QMessageBox* alert)
{
    failureAlert_ = alert;
}

} // namespace sorvan
