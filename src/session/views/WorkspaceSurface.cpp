#include "session/views/WorkspaceSurface.h"

#include "model/WorkspaceLayoutMetrics.h"
#include "views/Appearance.h"

#include <QLabel>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>

namespace sorvan {

namespace {

constexpr double cornerRadius = 12;
constexpr double iconSide = 18;

struct Arrangement {
    std::vector<WorkspaceTile> tiles;
    std::vector<WorkspaceDivider> dividers;
};

Arrangement arrange(const WorkspaceLayout& layout)
{
    Arrangement arrangement;
    if (layout.root)
        layout.tileLayout(*layout.root, layout.contentRect(), arrangement.tiles, arrangement.dividers);
    return arrangement;
}

} // namespace

WorkspaceSurface::WorkspaceSurface(QWidget* parent) : QWidget(parent)
{
    setAttribute(Qt::WA_TranslucentBackground);
    titleLabel_ = new QLabel(this);
    titleLabel_->setAttribute(Qt::WA_TransparentForMouseEvents);
    QFont titleFont = titleLabel_->font();
    titleFont.setBold(true);
    titleLabel_->setFont(titleFont);
    status_ = new QLabel(this);
    status_->setAttribute(Qt::WA_TransparentForMouseEvents);
    status_->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    status_->hide();
}

WorkspaceSurface::~WorkspaceSurface() = default;

void WorkspaceSurface::setWorkspaceTitle(const QString& title)
{
    workspaceTitle_ = title;
    titleLabel_->setText(title);
    titleLabel_->setAccessibleName(title);
}

QRectF WorkspaceSurface::qtRect(const WorkspaceRect& rect) const
{
    return {rect.minX(), height() - rect.maxY(), rect.width(), rect.height()};
}

void WorkspaceSurface::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    layoutLabels();
}

void WorkspaceSurface::layoutLabels()
{
    // Right of the title-bar buttons, in the middle of the title strip.
    const int strip = static_cast<int>(WorkspaceLayoutMetrics::titleStripHeight);
    const int titleX = 90;
    const int statusWidth = std::max(width() / 2 - 20, 0);
    titleLabel_->setGeometry(titleX, 0, std::max(width() - titleX - statusWidth - 30, 0), strip);
    status_->setGeometry(std::max(width() - statusWidth - 20, 0), 0, statusWidth, strip);
}

void WorkspaceSurface::paintEvent(QPaintEvent*)
{
    const views::Appearance appearance = views::appearanceOf(palette());
    const bool dark = appearance == views::Appearance::dark;
    const QColor accent = views::systemColor(views::SystemColor::blue, appearance);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);

    // The panel's body with the title strip; attached windows show through their panes.
    QPainterPath body;
    body.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), cornerRadius, cornerRadius);
    const Arrangement shown = arrange(preview ? *preview : geometry);
    for (const WorkspaceTile& tile : shown.tiles) {
        if (!preview && occupiedPaneIDs.contains(tile.id)) {
            const double bodyHeight = std::max(tile.frame.height() - WorkspaceLayoutMetrics::paneHeaderHeight, 0.0);
            QPainterPath hole;
            hole.addRect(qtRect(WorkspaceRect(tile.frame.minX(), tile.frame.minY(), tile.frame.width(), bodyHeight)));
            body = body.subtracted(hole);
        }
    }
    painter.fillPath(body, dark ? QColor(40, 40, 44, 235) : QColor(246, 246, 248, 235));
    painter.setPen(QPen(dark ? QColor(255, 255, 255, 40) : QColor(0, 0, 0, 40), 1));
    painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), cornerRadius, cornerRadius);

    const QColor headerColour = dark ? QColor(60, 60, 66) : QColor(228, 228, 234);
    const QColor emptyColour = dark ? QColor(52, 52, 58) : QColor(236, 236, 240);
    for (const WorkspaceTile& tile : shown.tiles) {
        const QRectF frame = qtRect(tile.frame);
        const QRectF header(frame.left(), frame.top(), frame.width(),
                            std::min(WorkspaceLayoutMetrics::paneHeaderHeight, frame.height()));
        const QRectF paneBody(frame.left(), header.bottom(), frame.width(), frame.height() - header.height());
        const bool occupied = occupiedPaneIDs.contains(tile.id);
        if (preview && previewPane == tile.id)
            painter.fillRect(frame, QColor(accent.red(), accent.green(), accent.blue(), 70));
        else if (!occupied || preview)
            painter.fillRect(paneBody, emptyColour);
        painter.fillRect(header, headerColour);

        double textX = header.left() + 8;
        const auto presentation = panes.find(tile.id);
        if (presentation != panes.end()) {
            if (presentation->second.icon) {
                const QRectF iconRect(textX, header.center().y() - iconSide / 2, iconSide, iconSide);
                painter.drawImage(iconRect, *presentation->second.icon);
                textX += iconSide + 6;
            }
            painter.setPen(views::primaryColor(appearance));
            const QRectF textRect(textX, header.top(), std::max(header.right() - textX - 8, 0.0), header.height());
            painter.drawText(textRect, Qt::AlignVCenter | Qt::AlignLeft,
                             painter.fontMetrics().elidedText(presentation->second.title, Qt::ElideRight,
                                                              static_cast<int>(textRect.width())));
        }
        const bool highlighted = selected == tile.id;
        painter.setPen(QPen(highlighted ? accent : (dark ? QColor(255, 255, 255, 50) : QColor(0, 0, 0, 50)),
                            highlighted ? 2 : 1));
        painter.setBrush(Qt::NoBrush);
        painter.drawRect(frame.adjusted(0.5, 0.5, -0.5, -0.5));
    }

    for (const WorkspaceDivider& divider : shown.dividers) {
        if (divider.id != activeDivider)
            continue;
        painter.fillRect(qtRect(divider.frame), QColor(accent.red(), accent.green(), accent.blue(), 120));
    }

    // The real windows' frames, where the window server last reported them.
    painter.setPen(QPen(accent, 1.5, Qt::DashLine));
    painter.setBrush(Qt::NoBrush);
    for (const auto& [pane, frame] : nativeFrames)
        painter.drawRect(qtRect(frame));

    if (busy) {
        // A thin bar under the title strip while an operation runs.
        painter.fillRect(QRectF(cornerRadius, WorkspaceLayoutMetrics::titleStripHeight - 3, width() - 2 * cornerRadius, 2),
                         accent);
    }
}

} // namespace sorvan
