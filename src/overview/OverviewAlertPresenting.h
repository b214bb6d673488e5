#pragma once

#include "foundation/Task.h"

#include <QString>

namespace sorvan {

// Shows the user an alert with a title and a plain text, such as the outcome of applying a
// Scene, without holding up the main actor: the caller's task waits while the rest of the
// program runs on. Implemented by the drawer's views; the composition root plugs it in.
class OverviewAlertPresenting {
public:
    virtual ~OverviewAlertPresenting() = default;

    // Completes once the user has closed the alert (or it was closed with its window).
    virtual Task<void> presentAlert(QString title, QString text) = 0;
};

} // namespace sorvan
