#pragma once

#include "foundation/Observable.h"

#include <QColor>
#include <QPointer>
#include <QSizeF>
#include <QWidget>

#include <memory>
#include <optional>

namespace sorvan {

class DrawerRoundedEffect;

// Holds one hosted content widget of the drawer, clipped to rounded bounds (radius 22), with
// a border drawn over the content and an opacity for the whole. The content fills the
// container, or, with a fixed size, keeps that size centred while the container grows or
// shrinks around it. The hosted content is told of every change of the language in effect
// (a LanguageChange event to it and each widget inside it), so it re-renders its texts.
class DrawerHostingContainer final : public QWidget {
public:
    static constexpr qreal cornerRadius = 22;

    explicit DrawerHostingContainer(std::optional<QSizeF> fixedSize, QWidget* parent = nullptr);
    ~DrawerHostingContainer() override;

    // Takes the content in place of whatever the container held (which is deleted soon
    // after) and returns it; the caller keeps the pointer as its handle on the content.
    QPointer<QWidget> host(std::unique_ptr<QWidget> content);
    // The hosted content, if any.
    QWidget* hosted() const { return hosted_; }
    // Lets the hosted content go (deleted soon after); the container is empty then.
    void removeHosted();

    const std::optional<QSizeF>& fixedSize() const { return fixedSize_; }

    qreal borderWidth() const { return borderWidth_; }
    void setBorderWidth(qreal width);
    QColor borderColor() const { return borderColor_; }
    void setBorderColor(const QColor& color);
    qreal contentOpacity() const;
    void setContentOpacity(qreal opacity);

    // Where the hosted content goes in a container of this size.
    QRectF contentRect() const;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    class BorderOverlay;

    void placeContent();
    void retranslateHosted();

    std::optional<QSizeF> fixedSize_;
    QPointer<QWidget> hosted_;
    BorderOverlay* overlay_ = nullptr;
    DrawerRoundedEffect* effect_ = nullptr;
    qreal borderWidth_ = 0;
    QColor borderColor_ = Qt::black;
    ObservationToken languageObservation_;
};

} // namespace sorvan
