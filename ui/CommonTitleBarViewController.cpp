/*
 * Builds the row of flat window buttons and wires them to the window: one closes it, the other
 * minimises it. The constructor reads the window's flags once to decide whether a minimise button
 * belongs there, sizes the row to the buttons added and then places it. Nothing here watches the
 * window's size, so placeAtTopRight() has to be called again when the window's width changes.
 */
#include "ui/CommonTitleBarViewController.h"

#include "ui/ButtonNames.h"
#include "ui/TitleBarColors.h"

#include <QHBoxLayout>
#include <QPainter>

namespace {

// A flat window button: a light glyph that brightens under the mouse.
class WindowButton : public QAbstractButton
{
public:
    enum class Glyph {
        Close,
        Minimize
    };

    WindowButton(Glyph glyph, QWidget *parent)
        : QAbstractButton(parent)
        , m_glyph(glyph)
    {
        setFocusPolicy(Qt::NoFocus);
        // Brings a repaint on enter and leave, which paintEvent() needs because its colours depend
        // on underMouse().
        setAttribute(Qt::WA_Hover);
        setFixedSize(CommonTitleBarViewController::ButtonWidth,
                     CommonTitleBarViewController::Height);
        setToolTip(glyph == Glyph::Close ? QStringLiteral("关闭") : QStringLiteral("最小化"));
        ButtonNames::follow(this);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        if (underMouse())
            painter.fillRect(rect(), QColor(255, 255, 255, isDown() ? 60 : 30));
        QPen pen(QColor(255, 255, 255, underMouse() ? 255 : 200), 1.4);
        pen.setCapStyle(Qt::RoundCap);
        painter.setPen(pen);
        // In a 30 by 30 button the centre is (15, 15), so the cross runs between (10, 10) and (20,
        // 20).
        const QPointF c = QRectF(rect()).center();
        if (m_glyph == Glyph::Close) {
            painter.drawLine(c + QPointF(-5, -5), c + QPointF(5, 5));
            painter.drawLine(c + QPointF(-5, 5), c + QPointF(5, -5));
        } else {
            painter.drawLine(c + QPointF(-5, 0), c + QPointF(5, 0));
        }
    }

private:
    Glyph m_glyph;
};

} // namespace

// The window must not be null: its flags are read and its slots connected here. As the parent it
// also owns the accessory.
CommonTitleBarViewController::CommonTitleBarViewController(QWidget *window)
    : QWidget(window)
{
    setObjectName("CommonTitleBarViewController");
    setAutoFillBackground(true);
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, TitleBarColors::accessoryBackground());
    setPalette(palette);

    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    // Plain top-level windows minimise; dialogs and tool windows only when they ask for it.
    const Qt::WindowFlags flags = window->windowFlags();
    const bool minimizable
        = flags.testFlag(Qt::WindowMinimizeButtonHint)
          || (window->windowType() == Qt::Window && !flags.testFlag(Qt::CustomizeWindowHint));
    if (minimizable) {
        m_minimizeButton = new WindowButton(WindowButton::Glyph::Minimize, this);
        m_minimizeButton->setObjectName("minimizeButton");
        connect(m_minimizeButton, &QAbstractButton::clicked, window, &QWidget::showMinimized);
        layout->addWidget(m_minimizeButton);
    }
    m_closeButton = new WindowButton(WindowButton::Glyph::Close, this);
    m_closeButton->setObjectName("closeButton");
    connect(m_closeButton, &QAbstractButton::clicked, window, &QWidget::close);
    layout->addWidget(m_closeButton);
    // Two buttons give 60 by 30, a lone close button 30 by 30. This comes before
    // placeAtTopRight(), which reads the width.
    setFixedSize(layout->count() * ButtonWidth, Height);
    placeAtTopRight();
}

// With both buttons in a window 800 wide, x is 800 - 60 = 740.
void CommonTitleBarViewController::placeAtTopRight()
{
    if (QWidget *window = parentWidget())
        move(window->width() - width(), 0);
}
