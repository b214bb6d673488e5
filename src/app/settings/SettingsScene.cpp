#include "app/settings/SettingsScene.h"

#include <QVBoxLayout>

#include <asio/post.hpp>

namespace sorvan {

SettingsScene::SettingsScene(Executor mainExecutor, std::function<std::unique_ptr<QWidget>()> makeContent)
    : mainExecutor_(std::move(mainExecutor)), makeContent_(std::move(makeContent))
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
        layout->setContentsMargins(0, 0, 0, 0);
        layout->setSizeConstraint(QLayout::SetFixedSize);
        if (makeContent_) {
            if (std::unique_ptr<QWidget> content = makeContent_())
                layout->addWidget(content.release());
        }
    }
    window_->show();
}

} // namespace sorvan
