/*
 * Replaces the menu bar with objects a test can hold: the bar hands out an item and keeps its own
 * reference to it. The code under test sets the image, label and action on that item, while the
 * test sets its frame and screen and fires the action.
 */
#pragma once

#include "platform/StatusBar.h"

#include <functional>
#include <memory>
#include <optional>

namespace sorvan::test {

// A menu-bar item that the test clicks and places.
class FakeStatusItem final : public platform::StatusItem {
public:
    void setImage(std::optional<platform::StatusItemImage> image) override { this->image = std::move(image); }
    void setAccessibilityLabel(const QString& label) override { accessibilityLabel = label; }
    void setMouseDownAction(std::function<void()> action) override { this->action = std::move(action); }
    std::optional<WorkspaceRect> frame() const override { return itemFrame; }
    std::optional<platform::Screen> screen() const override { return itemScreen; }

    void click() const
    {
        // Calling an empty std::function throws, so an item with no action ignores the click.
        if (action)
            action();
    }

    std::optional<platform::StatusItemImage> image;
    QString accessibilityLabel;
    std::function<void()> action;
    std::optional<WorkspaceRect> itemFrame;
    std::optional<platform::Screen> itemScreen;
};

class FakeStatusBar final : public platform::StatusBar {
public:
    std::shared_ptr<platform::StatusItem> addItem() override
    {
        if (!givesButton)
            return nullptr;
        // Shared ownership keeps the item usable after the other holder lets go.
        item = std::make_shared<FakeStatusItem>();
        return item;
    }

    bool givesButton = true;
    std::shared_ptr<FakeStatusItem> item;
};

} // namespace sorvan::test
