/*
 * Shows styled text and finds the links in it by laying the text out in a temporary QTextDocument.
 * Painting, link rectangles and click testing each build that document through textView(), with
 * the same font and width, so their positions agree. Moves compare the pointer with the link
 * rectangles to choose the cursor; a left release looks up the character under it and passes the
 * link's value to the delegate.
 */
#include "ui/CustomTextField.h"

#include <QAbstractTextDocumentLayout>
#include <QMouseEvent>
#include <QPainter>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextLayout>

CustomTextField::CustomTextField(QWidget *parent)
    : QWidget(parent)
{
    setObjectName("CustomTextField");
    // Without tracking, moves would arrive only while a button is held, and the hand would not
    // show on hovering.
    setMouseTracking(true);
    setFocusPolicy(Qt::NoFocus);
}

void CustomTextField::setStringValue(const QString &text)
{
    setAttributedStringValue(AttributedString(text));
}

QString CustomTextField::stringValue() const
{
    return m_text.string();
}

void CustomTextField::setAttributedStringValue(const AttributedString &text)
{
    m_text = text;
    // The size hint is measured from the text, so layouts have to ask for it again.
    updateGeometry();
    update();
}

CustomTextFieldDelegate *CustomTextField::delegate() const
{
    // The QPointer is null both for a destroyed QObject and for a delegate that never was one; the
    // flag tells them apart. A delegate that is not a QObject is not watched, so its owner must
    // reset it before destroying it.
    if (m_delegateIsObject && !m_delegateObject)
        return nullptr;
    return m_delegate;
}

void CustomTextField::setDelegate(CustomTextFieldDelegate *delegate)
{
    m_delegate = delegate;
    m_delegateObject = dynamic_cast<QObject *>(delegate);
    m_delegateIsObject = m_delegateObject != nullptr;
}

std::unique_ptr<QTextDocument> CustomTextField::textView() const
{
    auto document = std::make_unique<QTextDocument>();
    // The default margin would shift the text away from the field's own coordinates.
    document->setDocumentMargin(0);
    m_text.writeTo(document.get(), font());
    document->setTextWidth(width());
    return document;
}

QList<CustomTextField::HyperlinkInfo> CustomTextField::hyperlinkInfos() const
{
    const std::unique_ptr<QTextDocument> document = textView();
    QAbstractTextDocumentLayout *layout = document->documentLayout();

    // Runs of one link value, as the text holds them (neighbouring fragments merged).
    struct Run
    {
        int start;
        int end;
        QString url;
    };
    QList<Run> runs;
    for (QTextBlock block = document->begin(); block.isValid(); block = block.next()) {
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            const QTextCharFormat format = fragment.charFormat();
            if (!format.isAnchor() || format.anchorHref().isEmpty())
                continue;
            const int start = fragment.position();
            const int end = start + fragment.length();
            // A change of style inside a link splits it into fragments: with "file" bold in "open
            // file", 0-5 and 5-9 join into 0-9. Links in two paragraphs stay apart, because the
            // paragraph separator takes a position between them.
            if (!runs.isEmpty() && runs.last().end == start
                && runs.last().url == format.anchorHref())
                runs.last().end = end;
            else
                runs.append({start, end, format.anchorHref()});
        }
    }

    QList<HyperlinkInfo> infos;
    for (const Run &run : runs) {
        for (QTextBlock block = document->findBlock(run.start);
             block.isValid() && block.position() < run.end;
             block = block.next()) {
            const QTextLayout *textLayout = block.layout();
            const QPointF origin = layout->blockBoundingRect(block).topLeft();
            for (int i = 0; i < textLayout->lineCount(); ++i) {
                const QTextLine line = textLayout->lineAt(i);
                // Line positions count from the start of their block, while runs count from the
                // start of the document.
                const int lineStart = block.position() + line.textStart();
                const int lineEnd = lineStart + line.textLength();
                const int from = qMax(lineStart, run.start);
                const int to = qMin(lineEnd, run.end);
                if (from >= to)
                    continue;
                const qreal x1 = line.cursorToX(from - block.position());
                const qreal x2 = line.cursorToX(to - block.position());
                // In right-to-left text the later position can have the smaller x, hence the
                // minimum and the absolute difference.
                const QRectF rect(
                    origin.x() + qMin(x1, x2), origin.y() + line.y(), qAbs(x2 - x1), line.height());
                // Each record carries the range of the whole link, not of its line, which lets
                // mouseReleaseEvent() recognise records of the same link.
                infos.append({TextRange{run.start, run.end - run.start}, run.url, rect});
            }
        }
    }
    return infos;
}

QSize CustomTextField::sizeHint() const
{
    auto document = std::make_unique<QTextDocument>();
    document->setDocumentMargin(0);
    m_text.writeTo(document.get(), font());
    // No text width was set, so this is the unwrapped size; the minimum keeps an empty field one
    // line high.
    return document->size().toSize().expandedTo(QSize(10, fontMetrics().height()));
}

void CustomTextField::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    const std::unique_ptr<QTextDocument> document = textView();
    QAbstractTextDocumentLayout::PaintContext context;
    context.palette = palette();
    // The document layout draws uncoloured text in the Text role, but a label should match the
    // WindowText colour.
    context.palette.setColor(QPalette::Text, palette().color(QPalette::WindowText));
    document->documentLayout()->draw(&painter, context);
}

void CustomTextField::resetCursorRects(const QPointF &position)
{
    for (const HyperlinkInfo &info : hyperlinkInfos()) {
        if (info.rect.contains(position)) {
            setCursor(Qt::PointingHandCursor);
            return;
        }
    }
    // Gives up the field's own cursor, so the parent's shows again.
    unsetCursor();
}

void CustomTextField::mouseMoveEvent(QMouseEvent *event)
{
    resetCursorRects(event->position());
    QWidget::mouseMoveEvent(event);
}

void CustomTextField::leaveEvent(QEvent *event)
{
    unsetCursor();
    QWidget::leaveEvent(event);
}

void CustomTextField::mousePressEvent(QMouseEvent *event)
{
    // The release reports the click; the press is only taken so that the release comes here.
    event->accept();
}

void CustomTextField::mouseReleaseEvent(QMouseEvent *event)
{
    event->accept();
    if (event->button() != Qt::LeftButton)
        return;
    const std::unique_ptr<QTextDocument> document = textView();
    // ExactHit gives -1 off the text, so a click in the blank space after a line opens nothing.
    const int index = document->documentLayout()->hitTest(event->position(), Qt::ExactHit);
    if (index < 0)
        return;
    // A link that wraps has one record per line; the click still opens it once.
    QList<TextRange> reported;
    for (const HyperlinkInfo &info : hyperlinkInfos()) {
        // The end is exclusive: location 5 and length 3 match positions 5 to 7.
        if (index < info.range.location || index >= info.range.location + info.range.length)
            continue;
        if (reported.contains(info.range))
            continue;
        reported.append(info.range);
        if (CustomTextFieldDelegate *receiver = delegate())
            receiver->hyperlinkToUrl(info.url);
    }
}
