/*
 * Draws a button from a stored copy of its look, kept apart from the properties callers set.
 * Setters write the properties; setNeedsDisplay() queues updateLayer(), which copies them into
 * m_layer, adjusts the shadow effect and asks for a repaint. paintEvent() then takes fill, border
 * and corners from m_layer, but reads title, alignment and picture directly. A property changed on
 * its own therefore stays unseen until a layer update runs.
 */
#include "ui/CustomButton.h"

#include "platform/ImageCatalogue.h"
#include "ui/ButtonNames.h"
#include "ui/SystemFont.h"
#include "ui/VxButton.h"

#include <QEvent>
#include <QFontInfo>
#include <QFontMetrics>
#include <QGraphicsDropShadowEffect>
#include <QPainter>
#include <QPainterPath>

namespace {

// Space between the border and a left- or right-aligned title.
const int TitleInset = 4;

// pixelSize() is -1 for a font set in points; QFontInfo then gives the size in pixels. The title
// setters pass this on so that the size survives a change of text, colour or alignment.
int currentFontSize(const QFont &font)
{
    return font.pixelSize() > 0 ? font.pixelSize() : QFontInfo(font).pixelSize();
}

} // namespace

CustomButton::CustomButton(QWidget *parent)
    : QAbstractButton(parent)
{
    setup();
}

CustomButton::CustomButton(const QRect &frame, QWidget *parent)
    : QAbstractButton(parent)
{
    setGeometry(frame);
    // The button draws no focus ring; it is clicked, not tabbed to.
    setFocusPolicy(Qt::NoFocus);
    setup();
}

void CustomButton::setup()
{
    setObjectName("CustomButton");
    m_backgroundColor = Qt::transparent;
    // A default QSizeF is (-1, -1), which is not null and would switch the shadow on in
    // updateLayer().
    m_shadowOffset = QSizeF(0, 0);
    m_cornerRadius = 2;
    m_borderColor = QColor::fromRgbF(91 / 256.0f, 92 / 256.0f, 99 / 256.0f, 1.0f);
    m_borderWidth = 1;
    setTextColor(Qt::white, Qt::AlignLeft);
    ButtonNames::follow(this);
}

void CustomButton::setTextString(const QString &text)
{
    setTitle(text, m_textColor, currentFontSize(font()), m_alignment);
}

void CustomButton::setTextAlignment(Qt::Alignment alignment)
{
    setTitle(text(), m_textColor, currentFontSize(font()), alignment);
}

void CustomButton::setTextColor(const QColor &color, Qt::Alignment alignment)
{
    setTitle(text(), color, currentFontSize(font()), alignment);
}

// The other title setters end here with the stored values filled in. The colour is kept in
// m_textColor for the next call, while paintEvent() takes its colour from the palette.
void CustomButton::setTitle(const QString &title,
                            const QColor &color,
                            qreal fontSize,
                            Qt::Alignment alignment)
{
    m_textColor = color;
    m_alignment = alignment;
    setFont(SystemFont::systemFontOfSize(fontSize));
    setText(title);
    VxButton::setTitleColor(this, color);
    setNeedsDisplay();
}

QColor CustomButton::titleColor() const
{
    return palette().color(QPalette::Active, QPalette::ButtonText);
}

// An empty name leaves its half of the pair unset, and setImageEnable() then keeps the current
// picture. Loading shows nothing by itself; the picture changes at the next setImageEnable().
void CustomButton::loadEnableImage(const QString &enableImage, const QString &disableImage)
{
    m_enableImage.reset();
    m_disableImage.reset();
    if (!enableImage.isEmpty())
        m_enableImage = ImageCatalogue::imageNamed(enableImage);
    if (!disableImage.isEmpty())
        m_disableImage = ImageCatalogue::imageNamed(disableImage);
}

// An invalid colour clears its half, and the fill then no longer follows the enabled state.
void CustomButton::loadEnableBgColor(const QColor &enableColor, const QColor &disableColor)
{
    m_enableBgColor = enableColor.isValid() ? std::optional(enableColor) : std::nullopt;
    m_disableBgColor = disableColor.isValid() ? std::optional(disableColor) : std::nullopt;
}

void CustomButton::loadEnableTextColor(const QColor &enableColor, const QColor &disableColor)
{
    m_enableTextColor = enableColor.isValid() ? std::optional(enableColor) : std::nullopt;
    m_disableTextColor = disableColor.isValid() ? std::optional(disableColor) : std::nullopt;
}

void CustomButton::setTextEnable(bool enable)
{
    // A real change of state reaches changeEvent() at once, but the layer update it asks for is
    // queued, so it still picks up the fill chosen below.
    setEnabled(enable);
    if (m_enableTextColor && m_disableTextColor)
        m_textColor = enable ? *m_enableTextColor : *m_disableTextColor;
    if (m_enableBgColor && m_disableBgColor)
        m_backgroundColor = enable ? *m_enableBgColor : *m_disableBgColor;
}

void CustomButton::setImageEnable(bool enable)
{
    setEnabled(enable);
    if (m_enableImage && m_disableImage) {
        m_image = enable ? *m_enableImage : *m_disableImage;
        setNeedsDisplay();
    }
    if (m_enableBgColor && m_disableBgColor)
        setBackgroundColor(enable ? *m_enableBgColor : *m_disableBgColor);
}

void CustomButton::setNeedsDisplay()
{
    if (m_layerUpdatePending)
        return;
    m_layerUpdatePending = true;
    QMetaObject::invokeMethod(
        this,
        [this] {
            // A direct updateLayer() may have run in the meantime and cleared the flag, leaving
            // nothing to do. Several requests before this point share one update, and the call is
            // dropped if the button is destroyed first.
            if (m_layerUpdatePending)
                updateLayer();
        },
        Qt::QueuedConnection);
}

void CustomButton::updateLayer()
{
    m_layerUpdatePending = false;
    m_layer.backgroundColor = m_backgroundColor;
    m_layer.cornerRadius = m_cornerRadius;
    m_layer.borderWidth = m_borderWidth;
    m_layer.borderColor = m_borderColor;
    // The shadow has the fill's colour, so a button with a transparent fill gets none even with an
    // offset set.
    m_layer.shadowColor = m_backgroundColor;
    if (!m_shadowOffset.isNull()) {
        // The offset is fixed whatever the property holds: the property only switches it on.
        m_layer.masksToBounds = false;
        m_layer.shadowOffset = QSizeF(1, 2);
        m_layer.shadowRadius = 6;
        m_layer.shadowOpacity = 1;
    }
    applyShadow();
    update();
}

// Creates, updates or removes the one effect the widget owns. The values from updateLayer() give a
// blur radius of 12 and an offset of (1, -2).
void CustomButton::applyShadow()
{
    QColor color = m_layer.shadowColor;
    color.setAlphaF(color.alphaF() * float(m_layer.shadowOpacity));
    const bool wanted = !m_layer.masksToBounds && m_layer.shadowOpacity > 0 && color.alpha() > 0;
    if (!wanted) {
        if (m_shadowEffect) {
            setGraphicsEffect(nullptr); // deletes the effect
            m_shadowEffect = nullptr;
        }
        return;
    }
    if (!m_shadowEffect) {
        m_shadowEffect = new QGraphicsDropShadowEffect(this);
        setGraphicsEffect(m_shadowEffect);
    }
    m_shadowEffect->setColor(color);
    m_shadowEffect->setBlurRadius(m_layer.shadowRadius * 2);
    // The offset's y grows upwards; the screen's downwards.
    m_shadowEffect->setOffset(m_layer.shadowOffset.width(), -m_layer.shadowOffset.height());
}

void CustomButton::changeEvent(QEvent *event)
{
    QAbstractButton::changeEvent(event);
    if (event->type() == QEvent::EnabledChange)
        setNeedsDisplay();
}

void CustomButton::showEvent(QShowEvent *event)
{
    QAbstractButton::showEvent(event);
    // Takes in look properties that were changed while the button was hidden.
    setNeedsDisplay();
}

QSize CustomButton::sizeHint() const
{
    const QFontMetrics metrics(font());
    // A title 60 wide asks for 76, more than the two insets of 4 that painting takes off. A larger
    // picture widens the hint.
    QSize size(metrics.horizontalAdvance(text()) + 4 * TitleInset, metrics.height() + 8);
    if (!m_image.isNull())
        size = size.expandedTo(m_image.deviceIndependentSize().toSize());
    return size;
}

void CustomButton::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const qreal border = qMax<qreal>(0, m_layer.borderWidth);
    const QRectF bounds = QRectF(rect());
    // Limits the radius to half the shorter side: 15 on a 40 by 20 button becomes 10.
    const qreal radius = qMin(m_layer.cornerRadius, qMin(bounds.width(), bounds.height()) / 2);

    QPainterPath shape;
    shape.addRoundedRect(bounds, radius, radius);
    painter.fillPath(shape, m_layer.backgroundColor);

    if (!m_image.isNull()) {
        QSizeF size = m_image.deviceIndependentSize();
        // Pictures shrink to fit but are not enlarged: 64 by 32 in a 40 by 40 button becomes 40 by
        // 20, while 30 by 30 keeps its size.
        size.scale(bounds.size().boundedTo(size), Qt::KeepAspectRatio);
        QRectF target(QPointF(), size);
        target.moveCenter(bounds.center());
        painter.drawPixmap(target, m_image, QRectF(m_image.rect()));
    }

    if (!text().isEmpty()) {
        painter.setFont(font());
        painter.setPen(palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled,
                                       QPalette::ButtonText));
        const QRectF textArea = bounds.adjusted(TitleInset, 0, -TitleInset, 0);
        // Only the horizontal part of the stored alignment counts; the title is always centred
        // vertically.
        Qt::Alignment horizontal = m_alignment & Qt::AlignHorizontal_Mask;
        if (!horizontal)
            horizontal = Qt::AlignLeft;
        painter.drawText(textArea, int(horizontal | Qt::AlignVCenter | Qt::TextSingleLine), text());
    }

    if (border > 0) {
        QPainterPath outline;
        // A pen straddles its path, so the path moves in by half the width to keep the border
        // inside the button. Width 1 and radius 2 give an inset of 0.5 and a radius of 1.5.
        const QRectF inner = bounds.adjusted(border / 2, border / 2, -border / 2, -border / 2);
        const qreal innerRadius = qMax<qreal>(0, radius - border / 2);
        outline.addRoundedRect(inner, innerRadius, innerRadius);
        painter.setPen(QPen(m_layer.borderColor, border));
        painter.setBrush(Qt::NoBrush);
        painter.drawPath(outline);
    }
}
