#pragma once

#include "ui/StraightToScreen.h"

#include <QImage>
#include <QPointer>
#include <QWidget>

#include <optional>

// Pictures of one small opaque widget (one that fills its background) shown straight, one after
// another: a clock's digits, a new text every second. Finding where the pixels go and that nothing
// lies above the widget walks the window's widgets; a picture shown that way is then followed by
// the next with no walk, as long as the widget's pixels in the backing store are still the ones
// written last. Anything that touched them since (a repaint of the widget, a widget above painted
// over it, the widget moved or hidden) changed them, and the next picture finds its place again
// or is left to a repaint. Only where StraightToScreen finds a target (the xcb platform).
class StraightField
{
public:
    // Shows `picture`, what a repaint of the whole widget would draw, in the widget's place; false
    // when it cannot, and the caller then asks for a repaint.
    bool show(QWidget *widget, const QImage &picture);
    // Whether the widget's pixels are still the picture shown last: the next one needs no walk,
    // and nothing repainted the widget since (a new style would have).
    bool untouched(QWidget *widget) const;

private:
    void write(const QImage &picture);

    QPointer<QWidget> m_widget;
    std::optional<StraightToScreen::Target> m_target;
    QImage m_written; // in the backing store's format
};
