#pragma once

#include "layout-picker/views/WindowLayoutPicker.h"
#include "platform/ApplicationIcons.h"
#include "platform/DisplayServices.h"
#include "platform/ScreenList.h"

#include <memory>

namespace sorvan {

// What the drawer's card views read of the system while they draw: the screens and the
// displays behind the position diagram, the applications' icons, and what the layout picker
// runs on. Any of the three system parts may be absent; the cards then draw without it.
struct OverviewCardServices {
    std::shared_ptr<const platform::ScreenList> screens;
    std::shared_ptr<const platform::DisplayServices> displays;
    std::shared_ptr<const platform::ApplicationIcons> icons;
    WindowLayoutPickerServices picker;
};

} // namespace sorvan
