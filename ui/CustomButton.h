#pragma once

#include <QAbstractButton>
#include <QColor>
#include <QPixmap>
#include <QSizeF>

#include <optional>

class QGraphicsDropShadowEffect;

// The flat button of every dialog: a fill, a border and rounded corners drawn by the button, a
// title in the system font with a chosen colour and alignment, and pairs of enabled/disabled
// colours and pictures that switch with the enabled state.
//
// The look properties only store their value; the look takes them at the next layer update,
// which runs whenever the button is redisplayed for a change of its own (title, state, picture)
// or when a caller calls updateLayer() after changing them on a shown button.
class CustomButton : public QAbstractButton
{
    Q_OBJECT
public:
    // What the button last applied to its look (what it draws).
    struct Layer
    {
        QColor backgroundColor = Qt::transparent;
        qreal cornerRadius = 0;
        qreal borderWidth = 0;
        QColor borderColor = Qt::black;
        QColor shadowColor = Qt::black;
        // Measured with y growing upwards, as the look's numbers are given.
        QSizeF shadowOffset = QSizeF(0, -3);
        qreal shadowRadius = 3;
        qreal shadowOpacity = 0;
        bool masksToBounds = true;
    };

    explicit CustomButton(QWidget *parent = nullptr);
    CustomButton(const QRect &frame, QWidget *parent);

    // Title operations: each sets the whole title in the system font with one colour and one
    // alignment, and keeps the colour and the alignment for the next one.
    void setTextString(const QString &text);
    void setTextAlignment(Qt::Alignment alignment);
    void setTextColor(const QColor &color, Qt::Alignment alignment);
    void
    setTitle(const QString &title, const QColor &color, qreal fontSize, Qt::Alignment alignment);

    // Pictures by name from the image catalogue.
    void loadEnableImage(const QString &enableImage, const QString &disableImage);
    void loadEnableBgColor(const QColor &enableColor, const QColor &disableColor);
    void loadEnableTextColor(const QColor &enableColor, const QColor &disableColor);

    // Set the enabled state. The text colour chosen here shows at the next title operation; the
    // fill at the next layer update.
    void setTextEnable(bool enable);
    // Sets the enabled state; shows the matching picture and fill.
    void setImageEnable(bool enable);
    bool textEnable() const { return isEnabled(); }
    bool imageEnable() const { return isEnabled(); }

    QColor backgroundColor() const { return m_backgroundColor; }
    void setBackgroundColor(const QColor &color) { m_backgroundColor = color; }
    QColor borderColor() const { return m_borderColor; }
    void setBorderColor(const QColor &color) { m_borderColor = color; }
    qreal borderWidth() const { return m_borderWidth; }
    void setBorderWidth(qreal width) { m_borderWidth = width; }
    qreal cornerRadius() const { return m_cornerRadius; }
    void setCornerRadius(qreal radius) { m_cornerRadius = radius; }
    // Any value other than (0, 0) switches the shadow on.
    QSizeF shadowOffset() const { return m_shadowOffset; }
    void setShadowOffset(const QSizeF &offset) { m_shadowOffset = offset; }

    // The colour and alignment the next title operation uses.
    QColor storedTextColor() const { return m_textColor; }
    Qt::Alignment storedAlignment() const { return m_alignment; }
    // The title's colour as shown.
    QColor titleColor() const;
    QPixmap image() const { return m_image; }

    bool wantsUpdateLayer() const { return true; }
    // Applies the look properties to what the button draws.
    void updateLayer();
    const Layer &layer() const { return m_layer; }

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void changeEvent(QEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    void setup();
    // Asks for one layer update once the current work is done, as a redisplay does.
    void setNeedsDisplay();
    void applyShadow();

    QColor m_backgroundColor = Qt::transparent;
    QColor m_borderColor;
    qreal m_borderWidth = 1;
    qreal m_cornerRadius = 2;
    QSizeF m_shadowOffset;

    QColor m_textColor = Qt::white;
    Qt::Alignment m_alignment = Qt::AlignLeft;

    QPixmap m_image;
    std::optional<QPixmap> m_enableImage;
    std::optional<QPixmap> m_disableImage;
    std::optional<QColor> m_enableBgColor;
    std::optional<QColor> m_disableBgColor;
    std::optional<QColor> m_enableTextColor;
    std::optional<QColor> m_disableTextColor;

    Layer m_layer;
    bool m_layerUpdatePending = false;
    QGraphicsDropShadowEffect *m_shadowEffect = nullptr;
};
