#pragma once

#include "app/drawer/DrawerGeometry.h"

#include <QColor>
#include <QPainterPath>
#include <QPointer>
#include <QWidget>

#include <memory>

namespace sorvan::platform {
class UserDefaults;
}

namespace sorvan {

class DrawerBacking;
class DrawerGlassView;
class DrawerHostingContainer;

// The drawer panel's content: the list area with the overview content and, beside it, the
// preview pane, each on its material. On systems with glass (see drawerSystemHasGlass) the
// materials are glass views, over tinted backings when the user's "glassAppearance" asks for
// the clear glass; earlier systems show the hosting containers themselves. Back to front:
// list backing, preview backing, then the material container holding the preview material
// behind the list material. Main actor only.
class DrawerSurfaceView final : public QWidget {
public:
    static inline const QString glassAppearanceKey = QStringLiteral("glassAppearance");

    // `defaults` (may be null: no value) holds "glassAppearance".
    DrawerSurfaceView(bool usesGlass, std::shared_ptr<platform::UserDefaults> defaults, QWidget* parent = nullptr);
    ~DrawerSurfaceView() override;

    // The glass style and backings from "glassAppearance", the backings' tint from the
    // appearance of the palette and the content border colour. Nothing without glass.
    void applyAppearance();
    // Places every layer for one transition layout; the surface is made the panel frame's size.
    void applyLayout(const DrawerTransitionLayout& layout);
    // Draws everything this many points to the right of where it is laid out (clipped by the
    // panel), while the controls stay in place: the drawer sliding in. What shows as it slides
    // is the surface as it was when the slide began; 0 draws it live again, as laid out.
    void setSlideOffset(double points);
    double slideOffset() const { return slideOffset_; }

    bool usesGlass() const { return usesGlass_; }
    bool usesBacking() const { return usesBacking_; }
    bool previewIsVisible() const { return previewIsVisible_; }
    bool clipsToBounds() const { return clipsToBounds_; }
    // What the surface draws in its own coordinates: the list's rounded material and the
    // preview pane's while it shows.
    QPainterPath drawnShape() const;

    DrawerBacking* listBacking() const { return listBacking_; }
    DrawerBacking* previewBacking() const { return previewBacking_; }
    QWidget* materialContainer() const { return materialContainer_; }
    QWidget* listMaterial() const { return listMaterial_; }
    QWidget* previewMaterial() const { return previewMaterial_; }
    DrawerGlassView* listGlass() const { return listGlass_; }
    DrawerGlassView* previewGlass() const { return previewGlass_; }
    DrawerHostingContainer* listContent() const { return listContent_; }
    DrawerHostingContainer* previewContent() const { return previewContent_; }

    // The hosted overview content and preview content (set by whoever hosts them).
    QPointer<QWidget> listHost;
    QPointer<QWidget> previewHost;

protected:
    void changeEvent(QEvent* event) override;

private:
    std::shared_ptr<platform::UserDefaults> defaults_;
    bool usesGlass_;
    DrawerBacking* listBacking_;
    DrawerBacking* previewBacking_;
    DrawerHostingContainer* listContent_;
    DrawerHostingContainer* previewContent_;
    QWidget* materialContainer_ = nullptr;
    QWidget* materialContent_ = nullptr;
    QWidget* listMaterial_ = nullptr;
    QWidget* previewMaterial_ = nullptr;
    DrawerGlassView* listGlass_ = nullptr;
    DrawerGlassView* previewGlass_ = nullptr;
    bool usesBacking_ = false;
    bool previewIsVisible_ = false;
    bool clipsToBounds_ = true;
    double slideOffset_ = 0;
    class SlideCover;
    SlideCover* slide_ = nullptr;
};

} // namespace sorvan
