#pragma once

#include <QColor>
#include <QHeaderView>

class QPainter;

// The header of the roll call's result table: each column's header filled with (48, 50, 56) from
// one point above its frame to its bottom edge less one point, its title 30 points in from the
// left in "PingFang SC" 12, grey (120, 123, 128).
class RollCallResultHeaderCell : public QHeaderView
{
public:
    explicit RollCallResultHeaderCell(QWidget *parent = nullptr);

    // The rectangle a header of that frame fills: (x, y − 1, w, h + 1) less nothing else.
    static QRect headerRect(const QRect &cellFrame);
    // The title's rectangle: the header rectangle moved 30 points to the right.
    static QRect titleRect(const QRect &headerRect);
    static QColor fillColor() { return {48, 50, 56}; }
    static QColor textColor() { return {120, 123, 128}; }

    void drawWithFrame(QPainter *painter, const QRect &cellFrame, int section) const;
    void drawWithFrame(QPainter *painter,
                       const QRect &cellFrame,
                       int section,
                       bool needGrid,
                       bool highlighted) const;
    void drawInteriorWithFrame(QPainter *painter, const QRect &cellFrame, int section) const;

protected:
    void paintSection(QPainter *painter, const QRect &rect, int logicalIndex) const override;
};
