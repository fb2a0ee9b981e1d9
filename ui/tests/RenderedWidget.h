#pragma once

#include <QImage>
#include <QWidget>

// What the widget and its children paint, on a transparent picture of the widget's size.
inline QImage render(QWidget *widget)
{
    QImage image(widget->size(), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    widget->render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
    return image;
}
