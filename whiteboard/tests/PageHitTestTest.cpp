/*
 * Builds small pages of annotation records and asks which record lies under a point, in the float
 * form and the integer form of the hit test. Records are added in drawing order, and the expected
 * answer is a record's id, with 0 for no hit, so test ids start at 1. The cases sit on both sides
 * of each kind's limit, then at the ends of the coordinate range, where plain 32-bit arithmetic
 * would overflow.
 */
#include "whiteboard/PageHitTest.h"

#include <memory>
#include <vector>

#include <gtest/gtest.h>

namespace {

// A library page over records the test owns.
struct Page
{
    RtPage page;
    std::vector<std::unique_ptr<RtAnnoBase>> records;

    // The page holds bare pointers while the test's list owns the records. Each record has its own
    // heap allocation, so the returned pointer stays valid as the lists grow. It keeps the type T
    // so that the caller can fill in the fields of that kind.
    template<typename T>
    T *add(int64_t id)
    {
        auto record = std::make_unique<T>();
        record->m_annoId = id;
        T *raw = record.get();
        records.push_back(std::move(record));
        page.m_annos.push_back(raw);
        return raw;
    }
};

int64_t idAtF(const Page &p, float x, float y)
{
    const RtAnnoBase *hit = PageHitTest::annoAtPointF(&p.page, POINT_F{x, y});
    return hit ? hit->m_annoId : 0;
}

int64_t idAt(const Page &p, int32_t x, int32_t y)
{
    const RtAnnoBase *hit = PageHitTest::annoAtPoint(&p.page, tagPOINT{x, y});
    return hit ? hit->m_annoId : 0;
}

} // namespace

TEST(PageHitTestTest, NearASegmentWithinFiveOfItsLength)
{
    // In the cases s is the sum of the distances to both ends and L the segment's length, 10. At
    // (12, 0) s is 12 + 2 = 14, at (13, 0) it is 13 + 3 = 16. Sideways, (5, 2) gives about 10.8
    // and (5, 7) about 17.2. The near area is thus an ellipse around the segment, not a band of
    // fixed width.
    const tagPOINT a{0, 0}, b{10, 0};
    const struct
    {
        tagPOINT p;
        bool near;
    } cases[] = {
        {{10, 0}, true},  // on the end point: s = L
        {{12, 0}, true},  // 2 beyond: s = L + 4
        {{13, 0}, false}, // 3 beyond: s = L + 6
        {{5, 2}, true},
        {{5, 7}, false},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(PageHitTest::nearSegment(c.p, a, b), c.near) << c.p.x << "," << c.p.y;
        // The float form must agree with the integer form on the same points.
        EXPECT_EQ(PageHitTest::nearSegmentF(
                      POINT_F{float(c.p.x), float(c.p.y)}, POINT_F{0, 0}, POINT_F{10, 0}),
                  c.near)
            << c.p.x << "," << c.p.y;
    }
}

TEST(PageHitTestTest, FloatFormFindsEachFloatKind)
{
    Page p;
    p.add<RtAnnoPointerF>(1)->m_point = {100, 100};
    auto *pen = p.add<RtAnnoFreepenF>(2);
    pen->m_points = {{200, 200}, {220, 200}};
    pen->m_width = 4; // d = 4
    p.add<RtAnnoTextF>(3)->m_rect = {300, 300, 340, 320};
    p.add<RtAnnoRectF>(4)->m_rect = {400, 400, 450, 450};
    p.add<RtAnnoLineF>(5)->m_rect = {500, 500, 520, 520};
    p.add<RtAnnoPicF>(6)->m_rect = {600, 600, 650, 650};
    // A stroke of one point has no segment to measure, so it is not found even exactly on that
    // point.
    auto *lonely = p.add<RtAnnoFreepenF>(7);
    lonely->m_points = {{700, 700}};

    // A pointer reaches 32 along each axis as a square: (132, 132) hits although it is about 45
    // away. The stroke's limit d is inclusive, 204 in and 205 out. Text and pictures are found by
    // their box, (650, 600) being on a picture's edge, while a rectangle is found on its outline
    // and not at its centre.
    const struct
    {
        float x, y;
        int64_t id;
    } cases[] = {
        {132, 132, 1},
        {133, 100, 0},
        {210, 204, 2},
        {210, 205, 0},
        {320, 310, 3},
        {425, 400, 4},
        {425, 425, 0},
        {510, 510, 5},
        {650, 600, 6},
        {700, 700, 0},
    };
    for (const auto &c : cases)
        EXPECT_EQ(idAtF(p, c.x, c.y), c.id) << c.x << "," << c.y;
}

TEST(PageHitTestTest, IntegerFormFindsEachIntegerKind)
{
    Page p;
    p.add<RtAnnoText>(1)->m_rect = {0, 0, 40, 20};
    p.add<RtAnnoCircle>(2)->m_rect = {100, 100, 140, 120}; // centre (120, 110), A 20, B 10
    p.add<RtAnnoCircle>(3)->m_rect = {200, 200, 203, 260}; // narrower than 4: the whole box
    p.add<RtAnnoRect>(4)->m_rect = {300, 300, 350, 350};
    p.add<RtAnnoLineEx>(5)->m_rect = {400, 400, 440, 400};
    p.add<RtAnnoPointerEx>(6)->m_point = {500, 500};
    auto *pen = p.add<RtAnnoFreepenEx>(7);
    pen->m_points = {{600, 600}, {600, 640}};
    pen->m_width = 4; // d = 4

    // An ellipse is found on its curve: (140, 110) is the centre plus A, and the centre itself
    // misses. The one 3 wide is hit anywhere in its box, as at (201, 230). Pointer and stroke keep
    // the limits of the float form, 32 and 4.
    const struct
    {
        int32_t x, y;
        int64_t id;
    } cases[] = {
        {20, 10, 1},
        {140, 110, 2},
        {120, 110, 0},
        {201, 230, 3},
        {350, 320, 4},
        {320, 320, 0},
        {420, 400, 5},
        {532, 532, 6},
        {604, 620, 7},
        {605, 620, 0},
    };
    for (const auto &c : cases)
        EXPECT_EQ(idAt(p, c.x, c.y), c.id) << c.x << "," << c.y;
}

TEST(PageHitTestTest, LastDrawnIsFoundFirstAndEachFormKnowsOnlyItsKinds)
{
    Page p;
    EXPECT_EQ(idAtF(p, 0, 0), 0);
    p.add<RtAnnoPicF>(1)->m_rect = {0, 0, 100, 100};
    p.add<RtAnnoTextF>(2)->m_rect = {0, 0, 50, 50};
    p.add<RtAnnoText>(3)->m_rect = {0, 0, 50, 50};
    // Record 3 was added last and covers this point too, but it is an integer kind, so the float
    // form passes over it and finds 2. At (80, 80) the search falls through to the picture
    // beneath.
    EXPECT_EQ(idAtF(p, 10, 10), 2);
    EXPECT_EQ(idAtF(p, 80, 80), 1);
    EXPECT_EQ(idAt(p, 10, 10), 3);
    EXPECT_EQ(idAt(p, 80, 80), 0);
    EXPECT_EQ(PageHitTest::annoAtPointF(nullptr, POINT_F{0, 0}), nullptr);
}

TEST(PageHitTestTest, ExtremeCoordinatesNeitherOverflowNorHit)
{
    Page p;
    // The difference big - small is 2^32 - 1, too large for int32_t, so spans must be computed in
    // a wider type.
    const int32_t big = std::numeric_limits<int32_t>::max(),
                  small = std::numeric_limits<int32_t>::min();
    p.add<RtAnnoCircle>(1)->m_rect = {small, small, big, big};
    p.add<RtAnnoLineEx>(2)->m_rect = {small, 0, big, 0};
    auto *pen = p.add<RtAnnoFreepenEx>(3);
    pen->m_points = {{big, big}, {small, small}};
    pen->m_width = 255;
    auto *penF = p.add<RtAnnoFreepenF>(4);
    // One coordinate is not a number, and 1e38 squared exceeds the float range. Neither may turn
    // into a hit.
    penF->m_points = {{std::nanf(""), 0}, {1e38f, -1e38f}};
    EXPECT_EQ(idAt(p, 0, 0), 3);
    EXPECT_EQ(idAtF(p, 0, 0), 0);
}

// Spans across the whole 32-bit range square past 64 bits; they are still measured.
TEST(PageHitTestTest, SpansAcrossTheWholeRangeAreMeasured)
{
    const int32_t big = std::numeric_limits<int32_t>::max(),
                  small = std::numeric_limits<int32_t>::min();
    Page line;
    line.add<RtAnnoLineEx>(1)->m_rect = {small, 0, big, 0};
    EXPECT_EQ(idAt(line, 0, 0), 1);
    // From here the distances to the two ends add up to about 6.1e9 against a length of 4.3e9, so
    // the line is clearly missed.
    EXPECT_EQ(idAt(line, 0, big), 0);
    Page circle;
    // Adding left and right to find the centre would overflow int32_t. The centre is (big - 20,
    // big - 20) with a half-axis of 20, which puts (big - 20, big - 40) on the curve.
    circle.add<RtAnnoCircle>(2)->m_rect = {big - 40, big - 40, big, big};
    EXPECT_EQ(idAt(circle, small, small), 0);
    EXPECT_EQ(idAt(circle, big - 20, big - 40), 2);
}
