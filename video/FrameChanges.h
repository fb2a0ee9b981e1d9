#pragma once

#include <QRect>
#include <QSize>

#include <cstdint>
#include <vector>

// The parts of a packed 4:2:2 picture (two bytes a pixel, rows back to back) that changed since
// some earlier picture of the same size: for each row, the span of pixels that differ, kept in
// whole pixel pairs (a pair shares its colour bytes). Changes of several pictures gather until
// cleared, so a drawer that skipped pictures still redraws everything they changed. A picture of
// another size, or one with no picture before it, changes everything.
class FrameChanges
{
public:
    // Nothing changed in pictures of `size`.
    void clear();
    // Everything changed in pictures of `size`.
    void markWhole(QSize size);
    // Adds what differs between two pictures of `size`, both size's width × height × 2 bytes.
    void compare(const uint8_t *previous, const uint8_t *next, QSize size);
    // Adds the changes of another (a picture size other than this one's marks everything).
    void add(const FrameChanges &other);

    QSize size() const { return m_size; }
    bool isWhole() const { return m_whole; }
    bool isEmpty() const;
    // The changed pixels as rectangles of the picture: a run of changed rows makes one, as wide
    // as its rows' spans together; the whole picture when everything changed.
    std::vector<QRect> rectangles() const;

private:
    struct Span
    {
        int left = 0;
        int right = 0; // past the last changed pixel; left == right: the row is unchanged
    };
    void setSize(QSize size);

    QSize m_size;
    bool m_whole = false;
    std::vector<Span> m_rows;
};
