#pragma once

#include <QWidget>

namespace sorvan {

class DrawerHostingContainer;

// The glass material of newer systems around one hosting container, drawn as a rounded
// translucent fill (radius 22): the regular glass is frosted, the clear glass barely tinted
// and meant to lie over a tinted backing. The container fills it.
class DrawerGlassView final : public QWidget {
public:
    enum class Style { regular = 0, clear = 1 };

    DrawerGlassView(DrawerHostingContainer* content, QWidget* parent = nullptr);

    // Whether a system of this version text ("Version 26.1 (Build ...)") has glass: 26 and
    // later. An unreadable text has none.
    static bool systemHasGlass(const QString& operatingSystemVersion);

    Style style() const { return style_; }
    void setStyle(Style style);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    DrawerHostingContainer* content_;
    Style style_ = Style::clear;
};

} // namespace sorvan
