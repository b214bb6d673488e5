#pragma once

#include "foundation/VirtualLoop.h"
#include "layout-picker/views/WindowLayoutPicker.h"
#include "views/testing/ViewTest.h"

#include <memory>

namespace sorvan {

// Widget tests of the picker's parts: the trace timer runs on a virtual loop's clock.
class PickerViewTest : public views::ViewTest {
protected:
    WindowLayoutPickerServices services()
    {
        return {std::shared_ptr<Clock>(&loop.clock(), [](Clock*) {}), loop.executor(), nullptr};
    }

    VirtualLoop loop;
};

} // namespace sorvan
