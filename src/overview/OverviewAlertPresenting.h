#pragma once

#include "foundation/Task.h"

#include <QString>

namespace sorvan {

// Shows the user an alert with a title and a plain text, such as the outcome of applying a
// Scene, without holding up the main actor: the caller's task waits while the rest of the
// program runs on. Implemented by the drawer's views; the composition root plugs it in.
// How an alert is marked: a warning for what failed, neutral for what is neither a success nor
// a failure (an apply the person stopped).
enum class OverviewAlertTone { warning, neutral };

class OverviewAlertPresenting {
public:
    virtual ~OverviewAlertPresenting() = default;

    // Completes once the user has closed the alert (or it was closed with its window).
    virtual Task<void> presentAlert(QString title, QString text, OverviewAlertTone tone) = 0;
};

} // namespace sorvan
