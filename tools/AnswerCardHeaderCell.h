#pragma once

#include <QHeaderView>

class QPainter;

// The running card's table header: each column's header drawn on (48, 50, 56), without the 1-point
// strip at its bottom edge, its title 30 points in from the left in "PingFang SC" 12, grey
// (120, 123, 128).
class AnswerCardHeaderCell : public QHeaderView
{
public:
    // How far in from a column's left edge its title starts.
    static constexpr int TitleIndent = 30;

    explicit AnswerCardHeaderCell(QWidget *parent = nullptr);

    // The rectangle a header of that frame fills: the frame less a 1-point strip at its bottom
    // edge; without grid, 1 point more above and below.
    static QRect drawingRect(const QRect &cellFrame, bool needGrid);
    // The title's rectangle: the frame moved 30 points to the right.
    static QRect titleRect(const QRect &cellFrame);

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
