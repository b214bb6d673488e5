#pragma once

namespace sorvan::platform {

// The user's display preferences that change how views are drawn: the dark appearance and
// the accessibility display options (motion included). Views take them as values; the composition root reads
// them here and hands them on.
struct DisplayPreferences {
    bool darkAppearance = false;
    bool reduceTransparency = false;
    bool increasedContrast = false;
    // Animations jump to their end.
    bool reduceMotion = false;

    friend bool operator==(const DisplayPreferences&, const DisplayPreferences&) = default;
};

// Where the display preferences are read. Any thread.
class DisplaySettings {
public:
    virtual ~DisplaySettings() = default;

    virtual DisplayPreferences preferences() const = 0;
};

} // namespace sorvan::platform
