#include "app/settings/SettingsScene.h"

#include "views/AlertChrome.h"

#include <QKeyEvent>
#include <QKeySequence>
#include <QShortcut>
#include <QVBoxLayout>

#include <asio/post.hpp>

namespace sorvan {

namespace {

// Closes its window on an Escape that no control inside it took.
class EscapeCloses final : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched != parent() || event->type() != QEvent::KeyPress)
            return false;
        const auto& key = static_cast<const QKeyEvent&>(*event);
        if (key.key() != Qt::Key_Escape || key.modifiers() != Qt::NoModifier)
            return false;
        static_cast<QWidget*>(watched)->close();
        return true;
    }
};

} // namespace

SettingsScene::SettingsScene(Executor mainExecutor, std::function<std::unique_ptr<QWidget>()> makeContent,
                             std::function<void(QWidget&)> placeWindow)
    : mainExecutor_(std::move(mainExecutor)), makeContent_(std::move(makeContent)), placeWindow_(std::move(placeWindow))
{
}

SettingsScene::~SettingsScene() = default;

void SettingsScene::openSettings()
{
    const std::weak_ptr<bool> alive = alive_;
    asio::post(mainExecutor_, [this, alive] {
        if (alive.lock())
            showWindow();
    });
}

void SettingsScene::showWindow()
{
    if (!window_) {
        ownedWindow_ = std::make_unique<QWidget>(nullptr, Qt::Window);
        window_ = ownedWindow_.get();
        auto* layout = new QVBoxLayout(window_);
        // A line round its edge, a pixel outside its content: with no window manager to frame
        // it, Settings over the editor would otherwise read as part of it.
        layout->setContentsMargins(1, 1, 1, 1);
        views::frameWindow(*window_);
        layout->setSizeConstraint(QLayout::SetFixedSize);
        if (makeContent_) {
            if (std::unique_ptr<QWidget> content = makeContent_())
                layout->addWidget(content.release());
        }
        // A settings window's keys, wherever the focus is inside it; with no window manager
        // they are its only way to close. Escape is the window's once no control inside took it:
        // as a shortcut it would close the window too when it closes the language picker's open
        // list, the innermost thing.
        auto* shortcut = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_W), window_);
        QObject::connect(shortcut, &QShortcut::activated, window_, &QWidget::close);
        window_->installEventFilter(new EscapeCloses(window_));
    }
    // A window that opens again opens where a new one would.
    if (placeWindow_ && !window_->isVisible())
        placeWindow_(*window_);
    window_->show();
}

} // namespace sorvan
