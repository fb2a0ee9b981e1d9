/*
 * Records which pixels changed between frames of two bytes a pixel, as one span per row or as a
 * flag for the whole picture. compare() widens the spans by the differences between two frames,
 * add() merges another record, and rectangles() turns the result into areas. A change of size sets
 * the flag, which overrides the spans and stays until clear().
 */
#include "video/FrameChanges.h"

#include <algorithm>
#include <cstring>

namespace {

// The first byte at which two rows of `bytes` differ; `bytes` when they do not.
std::size_t firstDifference(const uint8_t *a, const uint8_t *b, std::size_t bytes)
{
    std::size_t i = 0;
    // Skips equal blocks of eight bytes; memcpy avoids any need for aligned rows. The byte loop
    // below then finds the exact place in the unequal block or the short tail.
    for (; i + 8 <= bytes; i += 8) {
        uint64_t x = 0;
        uint64_t y = 0;
        std::memcpy(&x, a + i, 8);
        std::memcpy(&y, b + i, 8);
        if (x != y)
            break;
    }
    while (i < bytes && a[i] == b[i])
        ++i;
    return i;
}

// One past the last byte at which two rows of `bytes` differ; 0 when they do not.
std::size_t lastDifference(const uint8_t *a, const uint8_t *b, std::size_t bytes)
{
    std::size_t end = bytes;
    for (; end >= 8; end -= 8) {
        uint64_t x = 0;
        uint64_t y = 0;
        std::memcpy(&x, a + end - 8, 8);
        std::memcpy(&y, b + end - 8, 8);
        if (x != y)
            break;
    }
    while (end > 0 && a[end - 1] == b[end - 1])
        --end;
    return end;
}

} // namespace

void FrameChanges::setSize(QSize size)
{
    if (size == m_size)
        return;
    m_size = size;
    // Spans are half-open, so left equal to right means an unchanged row. A negative height gives
    // no rows.
    m_rows.assign(std::size_t(std::max(size.height(), 0)), Span{});
}

void FrameChanges::clear()
{
    m_whole = false;
    std::fill(m_rows.begin(), m_rows.end(), Span{});
}

void FrameChanges::markWhole(QSize size)
{
    setSize(size);
    m_whole = true;
}

void FrameChanges::compare(const uint8_t *previous, const uint8_t *next, QSize size)
{
    if (size != m_size) {
        markWhole(size);
        return;
    }
    if (m_whole)
        return;
    const std::size_t rowBytes = std::size_t(size.width()) * 2;
    for (int y = 0; y < size.height(); ++y) {
        const uint8_t *a = previous + std::size_t(y) * rowBytes;
        const uint8_t *b = next + std::size_t(y) * rowBytes;
        if (std::memcmp(a, b, rowBytes) == 0)
            continue;
        // Pixel pairs are four bytes: a changed byte changes its whole pair.
        const int left = int(firstDifference(a, b, rowBytes) / 4) * 2;
        // With bytes 5 to 9 changed in a row 5 pixels wide, left is 5 / 4 * 2 = 2 and right is (10
        // + 3) / 4 * 2 = 6, cut to the width of 5.
        const int right = std::min(size.width(), int((lastDifference(a, b, rowBytes) + 3) / 4) * 2);
        Span &span = m_rows[std::size_t(y)];
        span = span.left == span.right
                   ? Span{left, right}
                   : Span{std::min(span.left, left), std::max(span.right, right)};
    }
}

void FrameChanges::add(const FrameChanges &other)
{
    if (other.m_size != m_size || other.m_whole) {
        markWhole(other.m_size);
        return;
    }
    if (m_whole)
        return;
    for (std::size_t y = 0; y < m_rows.size(); ++y) {
        const Span &more = other.m_rows[y];
        if (more.left == more.right)
            continue;
        Span &span = m_rows[y];
        span = span.left == span.right
                   ? more
                   : Span{std::min(span.left, more.left), std::max(span.right, more.right)};
    }
}

bool FrameChanges::isEmpty() const
{
    if (m_whole)
        return m_size.isEmpty();
    return std::all_of(
        m_rows.begin(), m_rows.end(), [](const Span &span) { return span.left == span.right; });
}

std::vector<QRect> FrameChanges::rectangles() const
{
    if (m_whole)
        return m_size.isEmpty() ? std::vector<QRect>{}
                                : std::vector<QRect>{QRect(QPoint(), m_size)};
    std::vector<QRect> rectangles;
    int top = -1;
    Span run;
    const auto close = [&](int bottom) {
        // This QRect constructor takes an inclusive bottom-right corner, hence both subtractions.
        if (top >= 0)
            rectangles.emplace_back(QPoint(run.left, top), QPoint(run.right - 1, bottom - 1));
        top = -1;
    };
    for (int y = 0; y < int(m_rows.size()); ++y) {
        const Span &span = m_rows[std::size_t(y)];
        if (span.left == span.right) {
            close(y);
            continue;
        }
        if (top < 0) {
            top = y;
            run = span;
        } else {
            // Adjacent changed rows share one rectangle, wide enough for each: spans 2 to 4 and 6
            // to 8 give columns 2 to 7, including the unchanged ones between.
            run = Span{std::min(run.left, span.left), std::max(run.right, span.right)};
        }
    }
    // Closes a run that reaches the last row, which no unchanged row has ended.
    close(int(m_rows.size()));
    return rectangles;
}
