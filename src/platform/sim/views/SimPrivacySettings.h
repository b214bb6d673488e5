#pragma once

#include "foundation/Task.h"
#include "foundation/Observable.h"
#include "platform/sim/views/SimDesktopTexts.h"

#include <QPointer>
#include <QRect>
#include <QString>
#include <QDialog>

#include <cstddef>
#include <functional>
#include <memory>
#include <optional>

class QCheckBox;
class QPushButton;
class QUrl;

namespace sorvan::sim {

class SimDesktop;

// The simulated system's settings at their Privacy & Security → Accessibility page: the
// applications that may control the computer, each with its switch. It opens, raised, when an
// application opens the page's link (as a real system's settings do) and shows that
// application in its list. Turning a switch on trusts the application at once, as the real
// list does; the application learns it the next time it asks (AXIsProcessTrusted). Its words
// are the simulated system's. A window of its own over `parent`, not modal: Return closes it
// as "Done" does, Escape too. Main actor only: the desktop's announcements are posted to
// `mainExecutor`.
class SimPrivacySettings final : public QDialog {
public:
    // `present`: how it comes forward, shown, raised and given the keys among the program's
    // windows (the program's window model does that for every window of its process).
    SimPrivacySettings(std::shared_ptr<SimDesktop> desktop, Executor mainExecutor, QString applicationName,
                       const SimDesktopTexts& texts, std::function<void(QWidget&)> present, QWidget* parent = nullptr);
    ~SimPrivacySettings() override;

    // Whether the link opens this page.
    static bool isAccessibilityPage(const QUrl& url);
    // Where the page of `size` opens over `area`: centred, or beside the window that asked for
    // it (`asking`, the active one) where centred it would cover that window: right of it,
    // else left of it, level with it, within the area; centred when neither side has room.
    static QRect placement(QSize size, const QRect& area, const std::optional<QRect>& asking);

    // The application's switch, and the button that closes the page.
    QCheckBox* applicationSwitch() const { return switch_; }
    QPushButton* doneButton() const { return done_; }

protected:
    // A line round its edge and a shade inside it: no window manager frames it, and over the
    // editor it would otherwise read as part of it.
    void paintEvent(QPaintEvent* event) override;

private:
    // Opens the page for each link to it opened since the last look.
    void lookAtOpenedLinks();
    void present();

    std::shared_ptr<SimDesktop> desktop_;
    QCheckBox* switch_;
    QPushButton* done_;
    std::size_t seenLinks_ = 0;
    ObservationToken changes_;
    std::function<void(QWidget&)> presenter_;
};

} // namespace sorvan::sim
