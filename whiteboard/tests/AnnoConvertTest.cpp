/*
 * Checks how library records turn into whiteboard models, one conversion at a time with
 * hand-picked fields. A record's rectangle is written as left, top, right and bottom, and the
 * corners often come reversed to show how each kind orders them. The records are local to each
 * test, so no room, page or view is involved.
 */
#include "whiteboard/AnnoConvert.h"

#include <memory>

#include <gtest/gtest.h>

namespace {

template<typename T>
T *as(const VXAnnoPtr &model)
{
    return static_cast<T *>(model.get());
}

} // namespace

TEST(AnnoConvertTest, EachRecordCodeGivesItsModelType)
{
    struct Case
    {
        // The pointer to the base class lets one table hold every kind, and the converter sees
        // only that base pointer too, so the model type has to come from the record itself.
        std::shared_ptr<RtAnnoBase> record;
        int32_t modelType;
    };
    const Case cases[] = {
        {std::make_shared<RtAnnoBase>(), VXAnnoType::Base},
        {std::make_shared<RtAnnoFreepen>(), VXAnnoType::Freepen},
        {std::make_shared<RtAnnoCleaner>(), VXAnnoType::Cleaner},
        {std::make_shared<RtAnnoText>(), VXAnnoType::Text},
        {std::make_shared<RtAnnoCircle>(), VXAnnoType::Circle},
        {std::make_shared<RtAnnoRect>(), VXAnnoType::Rect},
        {std::make_shared<RtAnnoLineEx>(), VXAnnoType::Line},
        {std::make_shared<RtAnnoPointerEx>(), VXAnnoType::Point},
        {std::make_shared<RtAnnoFreepenEx>(), VXAnnoType::FreepenEx},
        {std::make_shared<RtAnnoFreepenF>(), VXAnnoType::FreepenF},
        {std::make_shared<RtAnnoTextF>(), VXAnnoType::TextF},
        {std::make_shared<RtAnnoLineF>(), VXAnnoType::LineF},
        {std::make_shared<RtAnnoRectF>(), VXAnnoType::RectF},
        {std::make_shared<RtAnnoPointerF>(), VXAnnoType::PointF},
        {std::make_shared<RtAnnoCircleF>(), VXAnnoType::CircleF},
        {std::make_shared<RtAnnoPicF>(), VXAnnoType::Pic},
    };
    for (const auto &c : cases) {
        c.record->m_annoId = 77;
        c.record->m_docId = 3;
        c.record->m_pageId = 4;
        const VXAnnoPtr model = AnnoConvert::infoWithAnno(c.record.get());
        ASSERT_TRUE(model) << c.record->GetType();
        EXPECT_EQ(model->type, c.modelType) << c.record->GetType();
        EXPECT_EQ(model->annoId, 77);
        EXPECT_EQ(model->docId, 3u);
        EXPECT_EQ(model->pageId, 4u);
        // The records are given no owner, and the model reports 0.
        EXPECT_EQ(model->ownerId, 0);
    }
}

TEST(AnnoConvertTest, UnknownCodesGiveNoModel)
{
    EXPECT_FALSE(AnnoConvert::infoWithAnno(nullptr));
    RtAnnoPointer pointer; // code 1 is neither read nor built
    EXPECT_FALSE(AnnoConvert::infoWithAnno(&pointer));
}

TEST(AnnoConvertTest, RectanglesTakeTheSmallerCornerAndFloatEllipsesAndPicturesTruncateIt)
{
    // The first corner is the larger one in both directions. Ordered, the rectangle starts at
    // (10.4, 5.9) and measures 30.7 − 10.4 = 20.3 by 40.2 − 5.9 = 34.3.
    const RtRectF corners{30.7f, 40.2f, 10.4f, 5.9f};
    RtAnnoRectF rect;
    rect.m_rect = corners;
    RtAnnoCircleF circle;
    circle.m_rect = corners;
    RtAnnoPicF pic;
    pic.m_rect = corners;
    const QRectF r = AnnoConvert::infoWithAnnoRectF(&rect)->rect;
    const QRectF c = AnnoConvert::infoWithAnnoCircleF(&circle)->rect;
    const QRectF p = AnnoConvert::infoWithAnnoPic(&pic)->rect;
    EXPECT_FLOAT_EQ(float(r.x()), 10.4f);
    EXPECT_FLOAT_EQ(float(r.y()), 5.9f);
    EXPECT_FLOAT_EQ(float(r.width()), 20.3f);
    EXPECT_FLOAT_EQ(float(r.height()), 34.3f);
    // Only the corner loses its fraction, not the size, so these rectangles end at 10 + 20.3 =
    // 30.3 instead of 30.7.
    for (const QRectF &truncated : {c, p}) {
        EXPECT_EQ(truncated.topLeft(), QPointF(10, 5));
        EXPECT_FLOAT_EQ(float(truncated.width()), 20.3f);
        EXPECT_FLOAT_EQ(float(truncated.height()), 34.3f);
    }

    // Both sides lie at x 12.6. The width comes from the untruncated sides and is 0; taken from
    // the truncated corner it would be 0.6.
    circle.m_rect = {12.6f, 1, 12.6f, 3};
    const QRectF narrow = AnnoConvert::infoWithAnnoCircleF(&circle)->rect;
    EXPECT_EQ(narrow.x(), 12);
    EXPECT_EQ(narrow.width(), 0);

    RtAnnoCircle intCircle;
    // Integer ellipses order their corners in the same way: x from 10 to 30 and y from 5 to 40.
    intCircle.m_rect = {30, 40, 10, 5};
    EXPECT_EQ(AnnoConvert::infoWithAnnoCircle(&intCircle)->rect, QRectF(10, 5, 20, 35));
}

TEST(AnnoConvertTest, TextKeepsItsFirstCornerAsOriginWithAPositiveSize)
{
    RtAnnoTextF text;
    text.m_rect = {50, 60, 20, 10}; // first corner is the bottom right
    text.m_text = "ab";
    text.m_fontSize = 21;
    const auto model = AnnoConvert::infoWithAnnoTextF(&text);
    // The origin stays at the first corner (50, 60) although it is the larger one; only the size
    // loses its sign, |20 − 50| = 30 and |10 − 60| = 50.
    EXPECT_EQ(model->rect, QRectF(50, 60, 30, 50));
    EXPECT_EQ(model->text, QStringLiteral("ab"));
    EXPECT_EQ(model->fontSize, 21.0);
}

TEST(AnnoConvertTest, InvalidUtf8GivesEmptyText)
{
    RtAnnoText text;
    // The bytes after "ok" cannot occur in UTF-8, and the valid start is dropped along with them.
    text.m_text = "ok\xff\xfe";
    EXPECT_TRUE(AnnoConvert::infoWithAnnoText(&text)->text.isEmpty());
    RtAnnoPicF pic;
    // A lead byte whose continuation byte is missing counts as invalid too.
    pic.m_url = std::string("\xc3", 1);
    EXPECT_TRUE(AnnoConvert::infoWithAnnoPic(&pic)->url.isEmpty());
    text.m_text = "黑板";
    EXPECT_EQ(AnnoConvert::infoWithAnnoText(&text)->text, QStringLiteral("黑板"));
}

TEST(AnnoConvertTest, LinesOfBothIntegerCodesAndFreePensCopyTheirFields)
{
    RtAnnoLineEx line;
    line.m_rect = {1, 2, 3, 4};
    line.m_width = 5;
    line.m_color = 0x0000FF;
    line.m_lineType = 2;
    const auto model = AnnoConvert::infoWithAnnoLine(&line);
    // A line keeps its direction: left and top are the start, right and bottom the end, with no
    // ordering of corners.
    EXPECT_EQ(model->startPoint, QPointF(1, 2));
    EXPECT_EQ(model->endPoint, QPointF(3, 4));
    EXPECT_EQ(model->lineType, 2);
    EXPECT_EQ(model->color, 0xFF);

    RtAnnoFreepenF pen;
    pen.m_width = 255;
    // Only the low eight bits reach the model's step type: 0x102 becomes 2.
    pen.m_step = 0x102;
    pen.m_delay = 9;
    const auto empty = AnnoConvert::infoWithAnnoFreePenF(&pen);
    // A stroke without points still gives a model, with an empty list, rather than null.
    EXPECT_TRUE(empty->points.isEmpty());
    EXPECT_EQ(empty->lineSize, 255);
    EXPECT_EQ(empty->stepType, 2);
    EXPECT_EQ(empty->delay, 9);
    pen.m_points = {{1.5f, 2.5f}, {3, 4}};
    EXPECT_EQ(AnnoConvert::infoWithAnnoFreePenF(&pen)->points,
              (QList<QPointF>{{1.5, 2.5}, {3, 4}}));
}

// The points are cut to a whole number, reduced to eight bits, multiplied by 4/3 and rounded. So
// 14 gives 18.67 and then 19, 256 wraps to 0, and 300 wraps to 44, which gives 58.67 and then 59.
// The pixel result itself is not wrapped, as 192 gives 256.
TEST(AnnoConvertTest, MultiFontSizeUsesWholePointsInEightBits)
{
    const struct
    {
        float points;
        float pixels;
    } cases[] = {{12, 16},
                 {14, 19},
                 {16, 21},
                 {20, 27},
                 {24, 32},
                 {72, 96},
                 {192, 256},
                 {256, 0},
                 {300, 59},
                 {12.9f, 16},
                 {0, 0}};
    for (const auto &c : cases)
        EXPECT_EQ(AnnoConvert::multiFontSize(c.points), c.pixels) << c.points;
    // Infinity and NaN have no whole-number value to reduce, and both give 0.
    EXPECT_EQ(AnnoConvert::multiFontSize(std::numeric_limits<float>::infinity()), 0);
    EXPECT_EQ(AnnoConvert::multiFontSize(std::numeric_limits<float>::quiet_NaN()), 0);
}

TEST(AnnoConvertTest, CloneIsUnselectedAndCastFollowsTheKinds)
{
    RtAnnoPicF pic;
    pic.m_annoId = 12;
    pic.m_selected = 1;
    pic.m_rect = {1, 2, 3, 4};
    pic.m_url = "http://x/info/download/doc?imageKey=K";
    // The caller owns the clone, so it goes straight into a unique_ptr.
    std::unique_ptr<RtAnnoBase> copy(pic.Clone());
    auto *clone = static_cast<RtAnnoPicF *>(copy.get());
    EXPECT_EQ(clone->GetType(), AnnoType::PicF);
    EXPECT_EQ(clone->m_selected, 0);
    EXPECT_EQ(clone->m_annoId, 12);
    EXPECT_EQ(clone->m_rect.right, 3);
    EXPECT_EQ(clone->m_url, pic.m_url);

    RtAnnoFreepenEx pen;
    // A FreepenEx record answers to its own code and to Freepen's, but a float stroke is a
    // different kind and the cast gives null.
    EXPECT_EQ(pen.Cast(AnnoType::Freepen), &pen);
    EXPECT_EQ(pen.Cast(AnnoType::FreepenEx), &pen);
    EXPECT_EQ(pen.Cast(AnnoType::FreepenF), nullptr);
}
