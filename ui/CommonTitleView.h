#pragma once

#include "ui/AttributedString.h"

#include <QLabel>
#include <QPoint>
#include <QPointer>
#include <QWidget>

// The 30-point title strip of the program's dialogs: a centred white title on the dark window
// colour. Dragging the strip moves its window.
class CommonTitleView : public QWidget
{
    Q_OBJECT
public:
    // The strip at frame (in its parent's coordinates) with an empty title.
    explicit CommonTitleView(const QRect &frame, QWidget *parent = nullptr);

    QLabel *titleLabel() const { return m_titleLabel; }
    void setTitleLabel(QLabel *label);

    // Shows the text as plain text, centred: the label is the text's width plus 5.
    void setTitleLabelString(const QString &title);
    // Shows the runs, centred by their own width; the label keeps its height and y.
    void setTitleLabelAttributeString(const AttributedString &title);

    // The text's width in the font plus 5 points.
    static qreal getTextWidth(const QString &text, const QFont &font);
    // "PingFang SC" 12, the title font.
    static QFont titleFont();

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    QPointer<QLabel> m_titleLabel;
    bool m_dragging = false;
    QPoint m_dragOffset;
};
