/*
 * Draws one document tab and turns mouse presses on it into delegate calls. The note supplies both
 * the shown name and the id sent when the close button is clicked. Layout and name shortening
 * share one routine, which runs again whenever the note or the width changes, while highlighting
 * only swaps colours and the close icon.
 */
#include "documents/DocNoteView.h"

#include "platform/ImageCatalogue.h"

#include <QFontMetrics>
#include <QMouseEvent>
#include <QPainter>

namespace {

constexpr QColor PlainNameColor(123, 125, 128);
constexpr QColor SeparatorColor(98, 108, 128);
constexpr QColor HighlightColor(40, 44, 51);
constexpr QSize CloseSize(15, 15);

void setTextColor(QLabel *label, const QColor &color)
{
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, color);
    label->setPalette(palette);
}

} // namespace

DocNoteView::DocNoteView(const QRect &frame, QWidget *parent)
    : QWidget(parent)
{
    setGeometry(frame);
    m_nameField = new QLabel(this);
    m_nameField->setObjectName("nameField");
    // Document names come from other clients: never markup.
    m_nameField->setTextFormat(Qt::PlainText);
    m_nameField->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    QFont font = m_nameField->font();
    font.setPixelSize(12);
    m_nameField->setFont(font);
    setTextColor(m_nameField, PlainNameColor);

    m_closeButton = new QPushButton(this);
    m_closeButton->setObjectName("closeButton");
    m_closeButton->setFlat(true);
    m_closeButton->setFocusPolicy(Qt::NoFocus);
    m_closeButton->setIconSize(CloseSize);
    m_closeButton->setIcon(ImageCatalogue::iconNamed("关闭1"));
    m_closeButton->setStyleSheet("QPushButton { border: none; background: transparent; }");
    // The tag is read at click time, so a later setNote() changes the id sent without a new
    // connection.
    connect(m_closeButton, &QPushButton::clicked, this, [this] { emit closeClicked(m_closeTag); });

    m_separator = new QWidget(this);
    m_separator->setObjectName("separator");
    m_separator->setAutoFillBackground(true);
    QPalette palette = m_separator->palette();
    palette.setColor(QPalette::Window, SeparatorColor);
    m_separator->setPalette(palette);

    setTabWidth(frame.width());
}

void DocNoteView::setNote(const NoteInfoPtr &note)
{
    m_note = note;
    // Without a note the tag falls back to 0; the layout call below then empties the name.
    m_closeTag = note ? note->docid() : 0;
    setTabWidth(width());
}

void DocNoteView::setTabWidth(int width)
{
    // The height is always TabHeight, whatever frame the constructor was given.
    resize(width, TabHeight);
    // At width 160 the name spans x 5 to 130, the close button starts at 140 and the separator
    // sits at 159. Below 35 the name's width stays at 0 instead of going negative.
    m_nameField->setGeometry(5, 5, qMax(0, width - 35), 16);
    m_closeButton->setGeometry(width - 20, 4, CloseSize.width(), CloseSize.height());
    m_separator->setGeometry(width - 1, 0, 1, TabHeight);
    const QString name = m_note ? m_note->name() : QString();
    // Shortening starts from the note's full name, not the label's text, so a widened tab regains
    // its letters.
    m_nameField->setText(
        QFontMetrics(m_nameField->font()).elidedText(name, Qt::ElideMiddle, m_nameField->width()));
}

void DocNoteView::setHighlighted(bool highlighted)
{
    m_highlighted = highlighted;
    // This replaces a colour set earlier through setNameColor().
    setNameColor(highlighted ? QColor(Qt::white) : PlainNameColor);
    m_closeButton->setIcon(ImageCatalogue::iconNamed(highlighted ? "关闭2" : "关闭1"));
    update();
}

QColor DocNoteView::nameColor() const
{
    return m_nameField->palette().color(QPalette::WindowText);
}

void DocNoteView::setNameColor(const QColor &color)
{
    setTextColor(m_nameField, color);
}

void DocNoteView::mousePressEvent(QMouseEvent *event)
{
    if (!m_touchDelegate)
        return;
    if (event->button() == Qt::LeftButton)
        m_touchDelegate->touchButtonView(m_note);
    else if (event->button() == Qt::RightButton)
        m_touchDelegate->rightTouchButtonView(this, m_note);
}

void DocNoteView::paintEvent(QPaintEvent *)
{
    // A plain tab paints nothing itself, so its parent's background shows.
    if (!m_highlighted)
        return;
    QPainter painter(this);
    painter.fillRect(rect(), HighlightColor);
}
