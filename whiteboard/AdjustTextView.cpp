#include "whiteboard/AdjustTextView.h"

#include <QApplication>
#include <QClipboard>
#include <QKeyEvent>
#include <QMimeData>
#include <QPainter>
#include <QTextDocument>

#include <algorithm>
#include <cmath>

MyTextView::MyTextView(const QRect &frame, QWidget *parent)
    : QTextEdit(parent)
    , m_smallest(frame.size())
{
    setGeometry(frame);
    setup();
}

MyTextView::~MyTextView()
{
    if (qApp)
        qApp->removeEventFilter(this);
}

void MyTextView::setup()
{
    setAcceptRichText(false);
    setFrameStyle(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    viewport()->setAutoFillBackground(false);
    setAttribute(Qt::WA_TranslucentBackground);
    document()->setDocumentMargin(0);
    // Modifier changes anywhere in the application reach this view too; the filter goes with it.
    qApp->installEventFilter(this);
    connect(document(), &QTextDocument::contentsChanged, this, &MyTextView::growWithText);
}

void MyTextView::growWithText()
{
    // The text wraps at the box's container width (its largest width): its widest line, plus
    // room for the caret, is the width it needs.
    const QSize largest = maximumSize();
    const QSizeF text = document()->size();
    const int width = int(std::ceil(document()->idealWidth())) + cursorWidth() + 1;
    const int height = int(std::ceil(text.height()));
    resize(std::min(std::max(width, m_smallest.width()), largest.width()),
           std::min(std::max(height, m_smallest.height()), largest.height()));
}

QColor MyTextView::getColor(const QString &hex)
{
    bool ok = hex.size() == 6;
    const uint value = ok ? hex.toUInt(&ok, 16) : 0;
    if (!ok)
        return {};
    return QColor(int((value >> 16) & 0xFF), int((value >> 8) & 0xFF), int(value & 0xFF));
}

bool MyTextView::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress || event->type() == QEvent::KeyRelease) {
        const auto *key = static_cast<QKeyEvent *>(event);
        const bool modifier = key->key() == Qt::Key_Shift || key->key() == Qt::Key_Control
                              || key->key() == Qt::Key_Alt || key->key() == Qt::Key_Meta
                              || key->key() == Qt::Key_CapsLock;
        if (modifier && watched != this && watched != viewport()) {
            ++m_modifierChanges;
            QKeyEvent copy(key->type(), key->key(), key->modifiers(), key->text());
            QTextEdit::keyPressEvent(&copy);
        }
    }
    return QTextEdit::eventFilter(watched, event); // the event goes on to its target
}

void MyTextView::insertFromMimeData(const QMimeData *source)
{
    if (source && source->hasText()) {
        const QString text = source->text();
        // Only the plain text stays on the clipboard.
        if (QClipboard *clipboard = QGuiApplication::clipboard(); clipboard->mimeData() == source) {
            clipboard->clear();
            clipboard->setText(text);
        }
        insertPlainText(text);
        return;
    }
    QTextEdit::insertFromMimeData(source);
}

void MyTextView::paintEvent(QPaintEvent *event)
{
    QTextEdit::paintEvent(event);
    QPainter painter(viewport());
    painter.setPen(QPen(getColor(QStringLiteral("646464")), 1));
    painter.drawRect(QRectF(viewport()->rect()).adjusted(0.5, 0.5, -0.5, -0.5));
}

AdjustTextView::AdjustTextView(const QRect &frame, float scale, QWidget *parent)
    : QWidget(parent)
{
    setGeometry(frame);
    setAttribute(Qt::WA_TranslucentBackground);
    setAutoFillBackground(false);
    m_containerSize = QSize(frame.width() - 4, frame.height() - 4);
    const QRect textFrame(2, 2, int(80.0f * scale), int(40.0f * scale));
    m_textView = new MyTextView(textFrame, this);
    m_textView->setMaximumSize(m_containerSize);
    // The text wraps at the container's width whatever the view's width, so the view can grow
    // to the text's width without the lines changing under the user.
    m_textView->setLineWrapMode(QTextEdit::FixedPixelWidth);
    m_textView->setLineWrapColumnOrWidth(m_containerSize.width());
}
