/*
 * Builds the rows of the document lists and the add-page control as child widgets at fixed pixel
 * positions, so no layout takes part. The creation order matters twice: it is the order of
 * children(), and a later sibling lies above an earlier one. The row buttons share one
 * border-drawing class; in a thumbnail row setSelected() turns the selection into a colour and
 * width for that border. The add-page control handles the pointer itself and reports it through
 * its signals clicked and hovered.
 */
#include "documents/DocListCells.h"

#include "platform/ImageCatalogue.h"

#include <QMouseEvent>
#include <QPainter>

namespace {

// alphaF() runs from 0 to 1, so the opaque QColor(47, 154, 255) becomes "rgba(47, 154, 255, 1)".
QString rgba(const QColor &c)
{
    return QStringLiteral("rgba(%1, %2, %3, %4)")
        .arg(c.red())
        .arg(c.green())
        .arg(c.blue())
        .arg(c.alphaF());
}

// Changes one role in a copy of the label's palette and sets it back, so the label's other colours
// stay.
void textColor(QLabel *label, const QColor &color)
{
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, color);
    label->setPalette(palette);
}

// A button drawn as its border only, in the colour and width it is given.
class BorderButton : public QPushButton
{
public:
    using QPushButton::QPushButton;
    void setBorder(const QColor &color, int width)
    {
        m_color = color;
        m_width = width;
        update();
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        // Width 0 lasts until setBorder() is called. The buttons of DocOperationCell and
        // DocAddBoardView never get a border, so they stay invisible over what they cover.
        if (m_width <= 0)
            return;
        QPainter painter(this);
        QPen pen(m_color);
        pen.setWidth(m_width);
        painter.setPen(pen);
        // A pen is centred on its line. Moved inwards by half its width, 1.5 for a border of 3,
        // the whole stroke stays inside the button instead of being cut at its edge.
        const qreal inset = m_width / 2.0;
        painter.drawRect(QRectF(rect()).adjusted(inset, inset, -inset, -inset));
    }

private:
    QColor m_color;
    int m_width = 0;
};

void fillBlack(QWidget *w)
{
    QPalette palette = w->palette();
    palette.setColor(QPalette::Window, Qt::black);
    w->setPalette(palette);
    // A child widget does not paint its Window colour by itself; without this the black would not
    // show.
    w->setAutoFillBackground(true);
}

// A flat button drawn by its border only: the row's whole area answers clicks.
QPushButton *rowButton(QWidget *parent, const char *name, const QRect &frame)
{
    auto *b = new BorderButton(parent);
    b->setObjectName(QLatin1String(name));
    b->setGeometry(frame);
    b->setFlat(true);
    b->setFocusPolicy(Qt::NoFocus);
    return b;
}

} // namespace

// --- picture-operation and zoom rows ------------------------------------------------------------------

DocOperationCell::DocOperationCell(const QString &identifier, QWidget *parent)
    : QWidget(parent)
{
    const bool withIcon = identifier == QLatin1String(ImageCell);
    setObjectName(withIcon ? QLatin1String(ImageCell) : QLatin1String(ScaleCell));
    const int height = withIcon ? 30 : 28;
    resize(160, height);
    m_background = new QWidget(this);
    m_background->setObjectName("background");
    m_background->setGeometry(2, 1, 156, height - 2);
    m_background->setAttribute(Qt::WA_StyledBackground, true);
    m_background->setStyleSheet(
        QStringLiteral("#background { background-color: %1; border-radius: 4px; }")
            .arg(rgba(QColor(47, 154, 255))));
    if (withIcon) {
        m_icon = new QLabel(this);
        m_icon->setObjectName("icon");
        m_icon->setGeometry(10, (height - 16) / 2, 16, 16);
    }
    m_text = new QLabel(this);
    m_text->setObjectName("text");
    // Both forms end at x = 156: 32 + 124 beside the icon, 10 + 146 without one.
    m_text->setGeometry(withIcon ? 32 : 10, 0, withIcon ? 124 : 146, height);
    m_text->setTextInteractionFlags(Qt::NoTextInteraction);
    // Made last, so that it lies above the background, icon and text and gets the clicks meant for
    // them.
    m_button = rowButton(this, "button", rect());
    setChosen(false);
}

void DocOperationCell::setChosen(bool chosen)
{
    m_chosen = chosen;
    m_background->setVisible(chosen);
    textColor(m_text, chosen ? QColor(Qt::white) : QColor(120, 123, 128));
}

// --- whiteboard and page rows -------------------------------------------------------------------------

DocThumbnailCell::DocThumbnailCell(const QString &identifier, QWidget *parent)
    : QWidget(parent)
{
    setObjectName(identifier);
    const bool portrait = identifier == QLatin1String(PortraitListCell);
    const int height = portrait ? 143 : 110;
    resize(160, height);
    // The 34 left over are 8 above the picture and 26 for the label: a height of 110 gives a
    // picture of 76, and 143 gives 109.
    const QRect picture = QRect(20, 8, 120, height - 34);
    m_container = new QWidget(this);
    m_container->setObjectName("container");
    m_container->setGeometry(picture);
    m_label = new QLabel(this);
    m_label->setObjectName("label");
    m_label->setGeometry(20, height - 24, 120, 20);
    m_label->setAlignment(Qt::AlignCenter);
    textColor(m_label, QColor(169, 173, 179));
    // Reaches 2 pixels beyond the picture on each side, so that the border still shows around the
    // image view, which is made later and covers the picture's area.
    m_button = rowButton(this, "button", picture.adjusted(-2, -2, 2, 2));
    m_deleteButton = rowButton(this, "deleteButton", QRect(picture.right() - 18, 10, 16, 16));
    m_deleteButton->setIcon(ImageCatalogue::iconNamed(QStringLiteral("删除黑板-默认")));
    m_imageView = new QLabel(this);
    m_imageView->setObjectName("imageView");
    m_imageView->setGeometry(picture);
    m_imageView->setScaledContents(true);
    fillBlack(m_container);
    fillBlack(m_imageView);
    // The image view lies above the selection button; clicks must pass through it to reach that
    // button.
    m_imageView->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_imageView->hide();
    setSelected(false);
}

QColor DocThumbnailCell::borderColor() const
{
    return m_selected ? QColor(60, 160, 255) : QColor(80, 87, 102);
}

void DocThumbnailCell::setSelected(bool selected)
{
    m_selected = selected;
    // The cast holds because rowButton() makes a BorderButton. m_selected is set first, since
    // borderColor() and borderWidth() read it.
    static_cast<BorderButton *>(m_button.data())->setBorder(borderColor(), borderWidth());
}

// --- the add-page control -----------------------------------------------------------------------------

DocAddBoardView::DocAddBoardView(QWidget *parent)
    : QWidget(parent)
{
    setObjectName("addBlackBoardView");
    resize(160, 100);
    // Without tracking, moves would arrive only while a mouse button is held, and hovering would
    // go unnoticed.
    setMouseTracking(true);
    m_title = new QLabel(QStringLiteral("添加黑板"), this);
    m_title->setObjectName("title");
    m_title->setGeometry(0, 60, 160, 20);
    m_title->setAlignment(Qt::AlignCenter);
    m_clickArea = rowButton(this, "clickArea", rect());
    m_hoverArea = new QWidget(this);
    m_hoverArea->setObjectName("hoverArea");
    m_hoverArea->setGeometry(30, 16, 100, 70);
    m_icon = new QLabel(this);
    m_icon->setObjectName("icon");
    m_icon->setGeometry(68, 26, 24, 24);
    // The control itself takes the pointer: its parts only show.
    for (QWidget *part : {static_cast<QWidget *>(m_title.data()),
                          static_cast<QWidget *>(m_clickArea.data()),
                          m_hoverArea.data(),
                          static_cast<QWidget *>(m_icon.data())})
        part->setAttribute(Qt::WA_TransparentForMouseEvents);
    // The mouse passes this button by, so mouse clicks come from mouseReleaseEvent(). This
    // connection serves a click made in another way, such as a call of click(), and one press is
    // not told twice.
    connect(m_clickArea, &QPushButton::clicked, this, &DocAddBoardView::clicked);
    setLook(Qt::white, QStringLiteral("添加黑板-默认"));
}

QColor DocAddBoardView::titleColor() const
{
    return m_title->palette().color(QPalette::WindowText);
}

void DocAddBoardView::setLook(const QColor &titleColor, const QString &iconName)
{
    textColor(m_title, titleColor);
    m_iconName = iconName;
    // The picture is asked for in the icon's current size, so the icon needs its geometry before
    // the first call.
    m_icon->setPixmap(ImageCatalogue::imageNamed(iconName, m_icon->size()));
}

void DocAddBoardView::mouseReleaseEvent(QMouseEvent *event)
{
    QWidget::mouseReleaseEvent(event);
    // The release goes to the widget that was pressed even when the pointer has left it; the
    // rect() test lets the user call off a click by dragging away.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        emit clicked();
}

void DocAddBoardView::mouseMoveEvent(QMouseEvent *event)
{
    QWidget::mouseMoveEvent(event);
    setInside(m_hoverArea->geometry().contains(event->position().toPoint()));
}

void DocAddBoardView::leaveEvent(QEvent *event)
{
    QWidget::leaveEvent(event);
    // The pointer can leave the control without a last move outside the hover area; this makes
    // sure hovered(false) follows.
    setInside(false);
}

// Called for each move, but emits only when the state changes, so hovered(true) and hovered(false)
// alternate.
void DocAddBoardView::setInside(bool inside)
{
    if (inside == m_inside)
        return;
    m_inside = inside;
    emit hovered(inside);
}
