/*
 * Covers a display frame with a borderless panel that paints a picture on black. The constructor
 * sets up level, content and frame completely, so orderIn and orderOut have only to show and hide
 * a panel that is ready.
 */
#include "session/views/WorkspaceShieldPanel.h"

#include "localisation/L10n.h"
#include "platform/views/BitmapImage.h"
#include "session/views/WorkspacePanel.h"

#include <QPainter>

namespace sorvan {

namespace {

constexpr int shieldLevel = 3;

// The display's picture stretched over the whole panel, on black.
class ShieldView final : public QWidget {
public:
    // The opaque attribute tells Qt not to clear the background first, so paintEvent must cover
    // every pixel itself; the black fill does that.
    explicit ShieldView(QImage picture) : picture_(std::move(picture)) { setAttribute(Qt::WA_OpaquePaintEvent); }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.fillRect(rect(), Qt::black);
        // A null picture is allowed and leaves a plain black shield, which still covers the frame.
        if (!picture_.isNull()) {
            painter.setRenderHint(QPainter::SmoothPixmapTransform);
            painter.drawImage(QRectF(rect()), picture_);
        }
    }

private:
    QImage picture_;
};

} // namespace

WorkspaceShieldPanel::WorkspaceShieldPanel(std::shared_ptr<const platform::ScreenMapping> mapping,
                                           std::shared_ptr<platform::OwnPanelWindows> host, const WorkspaceRect& frame,
                                           const platform::ScreenCaptureImage& picture)
    : panel_(std::make_unique<WorkspacePanel>(std::move(mapping), WorkspacePanel::Style::borderless, std::move(host)))
{
    panel_->setWindowTitle(L10n::text(L10n::Message(QStringLiteral("Sorvan · 拖动背景"))));
    panel_->setLevel(shieldLevel);
    panel_->setContentView(new ShieldView(platform::imageOf(picture)));
    panel_->setFrame(frame);
}

WorkspaceShieldPanel::~WorkspaceShieldPanel() = default;

void WorkspaceShieldPanel::orderIn()
{
    panel_->orderFront();
}

void WorkspaceShieldPanel::orderOut()
{
    panel_->orderOut();
}

} // namespace sorvan
