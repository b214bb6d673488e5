/*
 * Draws an application's icon on demand from two things: a name looked up in the desktop's state,
 * and a colour derived from the bundle identifier. The lookup returns the name by value, so the
 * painting that follows works without the desktop's state. An unknown application or an unusable
 * size gives no icon.
 */
#include "platform/sim/views/SimApplicationIcons.h"

#include "platform/sim/SimCaptureFrame.h"
#include "platform/sim/SimDesktop.h"
#include "platform/views/BitmapImage.h"

#include <QFont>
#include <QImage>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>

namespace sorvan::sim {

namespace {

// The name an icon takes its letter from; none for an application the desktop does not know.
std::optional<QString> knownName(const SimDesktopState& state, const QString& bundleIdentifier)
{
    // A running process wins over an installed bundle with the same identifier; terminated
    // processes stay in the list and are passed over.
    const auto& processes = state.desktop.processes;
    const auto running = std::find_if(processes.begin(), processes.end(), [&](const SimProcess& p) {
        return !p.terminated && p.bundleIdentifier == bundleIdentifier;
    });
    if (running != processes.end()) {
        return running->name;
    }
    const auto& installed = state.desktop.installedApplications;
    const auto app = std::find_if(installed.begin(), installed.end(), [&](const SimInstalledApplication& a) {
        return a.bundleIdentifier == bundleIdentifier;
    });
    if (app != installed.end()) {
        // The letter comes from the name without its suffix: "Notes.app" gives "Notes".
        QString name = app->displayName;
        if (name.endsWith(QStringLiteral(".app"))) {
            name.chop(4);
        }
        return name;
    }
    return std::nullopt;
}

} // namespace

std::optional<platform::ScreenCaptureImage> SimApplicationIcons::icon(const QString& bundleIdentifier, int side) const
{
    if (bundleIdentifier.isEmpty() || side <= 0 || side > maximumSide) {
        return std::nullopt;
    }
    const std::optional<QString> name =
        desktop_->answer(QStringLiteral("NSWorkspace.iconForFile"),
                         [&](const SimDesktopState& state) { return knownName(state, bundleIdentifier); });
    if (!name) {
        return std::nullopt;
    }
    // The colour is asked for with a process that carries nothing but the identifier, so an
    // application gets the same icon colour whether it runs or is merely installed.
    SimProcess owner;
    owner.bundleIdentifier = bundleIdentifier;
    const QColor colour = QColor::fromRgb(simApplicationColour(owner));

    QImage image(side, side, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    {
        // The painter lives in its own block so that it has finished with the image before the
        // pixels are read.
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        const qreal inset = side * 0.06;
        const QRectF square(inset, inset, side - 2 * inset, side - 2 * inset);
        QPainterPath shape;
        shape.addRoundedRect(square, square.width() * 0.22, square.width() * 0.22);
        painter.fillPath(shape, colour);
        const QString letter = name->trimmed().left(1).toUpper();
        if (!letter.isEmpty()) {
            QFont font;
            // For a side of 100 the square is 88 wide and the letter 48 pixels high. Tiny sides
            // would round down to 0, which QFont does not accept, hence the minimum of 1.
            font.setPixelSize(std::max(1, static_cast<int>(square.height() * 0.55)));
            font.setBold(true);
            painter.setFont(font);
            painter.setPen(Qt::white);
            painter.drawText(square, Qt::AlignCenter, letter);
        }
    }
    return platform::bitmapOf(image);
}

} // namespace sorvan::sim
