/*
 * Paints the header cells itself in place of the style. paintSection() leads through the short
 * drawWithFrame() to the long one, with neither grid nor highlight, which fills the background and
 * then has drawInteriorWithFrame() write the model's title.
 */
#include "tools/AnswerCardHeaderCell.h"

#include "ui/SystemFont.h"

#include <QPainter>
#include <QPainterPath>

namespace {
const QColor HeaderFill(48, 50, 56);
const QColor HeaderText(120, 123, 128);
} // namespace

AnswerCardHeaderCell::AnswerCardHeaderCell(QWidget *parent)
    : QHeaderView(Qt::Horizontal, parent)
{
    setFont(SystemFont::fontNamed(QStringLiteral("PingFang SC"), 12));
    setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
}

QRect AnswerCardHeaderCell::drawingRect(const QRect &cellFrame, bool needGrid)
{
    // A frame at y 0 and 28 high gives a height of 27 with the grid. Without it the result starts
    // at y -1 and is 29 high, so it covers the frame's bottom row again.
    QRect rect = cellFrame.adjusted(0, 0, 0, -1);
    if (!needGrid)
        rect.adjust(0, -1, 0, 1);
    return rect;
}

QRect AnswerCardHeaderCell::titleRect(const QRect &cellFrame)
{
    return cellFrame.translated(TitleIndent, 0);
}

void AnswerCardHeaderCell::drawWithFrame(QPainter *painter,
                                         const QRect &cellFrame,
                                         int section) const
{
    drawWithFrame(painter, cellFrame, section, false, false);
}

void AnswerCardHeaderCell::drawWithFrame(
    QPainter *painter, const QRect &cellFrame, int section, bool needGrid, bool highlighted) const
{
    const QRect rect = drawingRect(cellFrame, needGrid);
    painter->save();
    painter->fillRect(rect, HeaderFill);
    painter->setRenderHint(QPainter::Antialiasing, true);
    if (highlighted)
        painter->fillRect(rect, QColor(0, 0, 0, int(0.1 * 255)));
    if (needGrid) {
        QPainterPath grid;
        // QRect::right() is the last column inside, so adding 0.5 puts the line on that column's
        // centre: 99.5 for a rectangle 100 wide from 0.
        grid.moveTo(rect.right() + 0.5, rect.top());
        grid.lineTo(rect.right() + 0.5, rect.bottom() + 1);
        // Uses the frame, not the filled rectangle, so the line lies in the strip the fill left
        // free.
        grid.moveTo(cellFrame.left(), cellFrame.bottom() + 0.5);
        grid.lineTo(cellFrame.right() + 1, cellFrame.bottom() + 0.5);
        grid.moveTo(rect.left(), rect.top() + 0.5);
        grid.lineTo(rect.right() + 1, rect.top() + 0.5);
        painter->setPen(Qt::white);
        painter->drawPath(grid);
    }
    // Restored first, so the grid's pen and antialiasing do not carry over to the title.
    painter->restore();
    drawInteriorWithFrame(painter, rect, section);
}

void AnswerCardHeaderCell::drawInteriorWithFrame(QPainter *painter,
                                                 const QRect &cellFrame,
                                                 int section) const
{
    // Without a model the title is empty and only the background shows.
    const QString title
        = model() ? model()->headerData(section, orientation()).toString() : QString();
    painter->save();
    painter->setFont(font());
    painter->setPen(HeaderText);
    painter->drawText(titleRect(cellFrame), Qt::AlignLeft | Qt::AlignVCenter, title);
    painter->restore();
}

void AnswerCardHeaderCell::paintSection(QPainter *painter,
                                        const QRect &rect,
                                        int logicalIndex) const
{
    // A section with no width or height gives an invalid rectangle and is skipped.
    if (rect.isValid())
        drawWithFrame(painter, rect, logicalIndex);
}
