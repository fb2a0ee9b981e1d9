/*
 * Paints a table's column headers itself instead of leaving them to the widget style. Qt enters
 * through paintSection(), which passes each section to drawWithFrame(); that fills the background
 * and hands the enlarged rectangle to drawInteriorWithFrame() for the title.
 */
#include "tools/RollCallResultHeaderCell.h"

#include "ui/SystemFont.h"

#include <QPainter>

namespace {
constexpr int TitleIndent = 30;
} // namespace

RollCallResultHeaderCell::RollCallResultHeaderCell(QWidget *parent)
    : QHeaderView(Qt::Horizontal, parent)
{
    setFont(SystemFont::fontNamed(QStringLiteral("PingFang SC"), 12));
    setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    setSectionsClickable(false);
    setHighlightSections(false);
}

// With y = 0 and height 28 the result has y = −1 and height 29, so the lower edge stays where it
// was.
QRect RollCallResultHeaderCell::headerRect(const QRect &cellFrame)
{
    // A 1-point strip off the lower edge, the rest moved 1 point up and made 2 points taller.
    return QRect(cellFrame.x(), cellFrame.y() - 1, cellFrame.width(), cellFrame.height() + 1);
}

QRect RollCallResultHeaderCell::titleRect(const QRect &headerRect)
{
    return headerRect.translated(TitleIndent, 0);
}

void RollCallResultHeaderCell::drawWithFrame(QPainter *painter,
                                             const QRect &cellFrame,
                                             int section) const
{
    drawWithFrame(painter, cellFrame, section, false, false);
}

void RollCallResultHeaderCell::drawWithFrame(QPainter *painter,
                                             const QRect &cellFrame,
                                             int section,
                                             bool /*needGrid*/,
                                             bool /*highlighted*/) const
{
    const QRect rect = headerRect(cellFrame);
    painter->save();
    painter->fillRect(rect, fillColor());
    painter->setRenderHint(QPainter::Antialiasing, true);
    painter->restore();
    // The title gets the filled rectangle, not cellFrame, so it is centred vertically in what was
    // painted.
    drawInteriorWithFrame(painter, rect, section);
}

void RollCallResultHeaderCell::drawInteriorWithFrame(QPainter *painter,
                                                     const QRect &cellFrame,
                                                     int section) const
{
    // A header view has no model until a table gives it one; the title is then empty.
    const QString title
        = model() ? model()->headerData(section, orientation()).toString() : QString();
    // The painter is shared with the other sections, so font and pen are put back afterwards.
    painter->save();
    painter->setFont(font());
    painter->setPen(textColor());
    painter->drawText(titleRect(cellFrame), Qt::AlignLeft | Qt::AlignVCenter, title);
    painter->restore();
}

void RollCallResultHeaderCell::paintSection(QPainter *painter,
                                            const QRect &rect,
                                            int logicalIndex) const
{
    // The base class is not called, so the style's own borders and text do not appear.
    drawWithFrame(painter, rect, logicalIndex);
}
