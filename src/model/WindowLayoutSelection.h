#pragma once

#include "localisation/AppLanguage.h"
#include "model/WindowLayoutTemplate.h"

#include <QString>

#include <cstddef>
#include <cstdint>

namespace sorvan {

// One cell of one single-window template, as the picker reports it. The cell number is not
// checked when the value is made: every use of it answers an invalid cell on its own.
struct WindowLayoutSelection {
    WindowLayoutTemplate layoutTemplate;
    std::int64_t cell = 0;

    // The cell's name in the language in effect now, or in the given one; "无效分区" for a
    // cell outside the template.
    QString title() const;
    QString title(AppLanguage language) const;

    friend bool operator==(const WindowLayoutSelection&, const WindowLayoutSelection&) = default;
    friend std::size_t hashValue(const WindowLayoutSelection& selection);
};

} // namespace sorvan
