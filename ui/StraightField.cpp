/*
 * Copies a widget's picture into the window's backing store and flushes it. show() reuses the last
 * target while untouched() finds the last picture's bytes still there; otherwise it looks for a
 * new one, and write() records what it put in for the next comparison.
 */
#include "ui/StraightField.h"

#include <cstring>

bool StraightField::untouched(QWidget *widget) const
{
    if (!m_target || widget != m_widget || !widget->isVisible()
        || !StraightToScreen::stillHolds(*m_target))
        return false;
    const std::size_t rowBytes = std::size_t(m_written.width()) * 4;
    const uchar *shown = m_target->bits();
    const qsizetype stride = m_target->stride();
    for (int y = 0; y < m_written.height(); ++y) {
        // Rows are compared one by one because the store's rows are as wide as the window's image,
        // not the widget.
        if (std::memcmp(shown + y * stride, m_written.constScanLine(y), rowBytes) != 0)
            return false;
    }
    return true;
}

bool StraightField::show(QWidget *widget, const QImage &picture)
{
    if (picture.size() != m_written.size() || !untouched(widget)) {
        // Forgotten before the checks, so a refusal below leaves no target and the next call
        // searches again.
        m_target.reset();
        m_written = QImage();
        m_widget = widget;
        const bool opaque = widget->testAttribute(Qt::WA_OpaquePaintEvent)
                            || (widget->autoFillBackground()
                                && widget->palette().brush(widget->backgroundRole()).isOpaque());
        if (!opaque || picture.size() != widget->size())
            return false;
        std::optional<StraightToScreen::Target> target = StraightToScreen::targetFor(widget);
        if (!target || target->area.size() != picture.size())
            return false;
        // The areas are relative to the widget, so the picture's rectangle starts at (0, 0).
        for (const StraightToScreen::Above &above : StraightToScreen::widgetsAbove(widget, true)) {
            if (above.area.intersects(QRect(QPoint(0, 0), picture.size())))
                return false;
        }
        m_target = target;
    }
    write(picture);
    return true;
}

void StraightField::write(const QImage &picture)
{
    const QImage::Format format = m_target->image->format();
    // Kept in the store's format so that untouched() can compare bytes.
    m_written = picture.format() == format ? picture : picture.convertToFormat(format);
    const std::size_t rowBytes = std::size_t(m_written.width()) * 4;
    uchar *const shown = m_target->bits();
    const qsizetype stride = m_target->stride();
    for (int y = 0; y < m_written.height(); ++y)
        std::memcpy(shown + y * stride, m_written.constScanLine(y), rowBytes);
    m_target->flush();
}
