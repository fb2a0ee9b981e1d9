#pragma once

#include <QLabel>
#include <QRectF>

// A text field whose one line of text sits in the vertical middle of the field. Plain text.
class VerticaCenterFieldCell : public QLabel
{
    Q_OBJECT
public:
    explicit VerticaCenterFieldCell(QWidget *parent = nullptr);

    // The rectangle the text is drawn in: the bounds moved down by half of what the text leaves
    // free, keeping their height.
    static QRectF titleRectForBounds(const QRectF &bounds, qreal textHeight);
    QRectF titleRectForBounds(const QRectF &bounds) const;
    // The line height of the field's font, whatever the text (an empty field included): the
    // height titleRectForBounds() centres.
    qreal textHeight() const;

protected:
    void paintEvent(QPaintEvent *event) override;
};
