/*
 * Checks the byte form of annotations by passing objects through encodeAnno and decodeAnno and
 * comparing what comes back. The other tests alter encoded bytes directly: one rewrites the
 * leading type code, one damages records and expects decodeAnno to return nothing. The tests share
 * no state, but those that patch bytes depend on the record layout and must change with it.
 */
#include "frameworks/libPramoxOSX/src/AnnoCodec.h"
#include "frameworks/libPramoxOSX/src/Limits.h"

#include <cstring>

#include <gtest/gtest.h>

using namespace pramox;

// Pen, text and picture are compared by field; the kinds in the list below are default-built and
// compared by type only.
TEST(AnnoCodecTest, EveryKindSurvivesItsWireForm)
{
    RtAnnoFreepenF pen;
    pen.m_annoId = 42;
    pen.m_docId = 3;
    pen.m_pageId = 1;
    pen.m_ownerId = 77;
    pen.m_points = {{1.5f, 2.5f}, {3.25f, 4.0f}};
    pen.m_color = 0x00112233;
    pen.m_width = 4;
    pen.m_highlight = 1;
    pen.m_step = 2;
    pen.m_delay = 9;
    auto back = decodeAnno(encodeAnno(pen));
    ASSERT_TRUE(back);
    // The static_cast that follows checks nothing, so a wrong type has to stop the test here.
    ASSERT_EQ(back->GetType(), AnnoType::FreepenF);
    const auto &p = static_cast<const RtAnnoFreepenF &>(*back);
    EXPECT_EQ(p.m_annoId, 42);
    EXPECT_EQ(p.m_ownerId, 77);
    ASSERT_EQ(p.m_points.size(), 2u);
    EXPECT_FLOAT_EQ(p.m_points[1].x, 3.25f);
    EXPECT_EQ(p.m_color, 0x00112233u);
    EXPECT_EQ(p.m_step, 2);
    EXPECT_EQ(p.m_delay, 9u);

    RtAnnoTextF text;
    // Mixes scripts on purpose: in UTF-8 these 7 characters take 11 bytes, so a length counted in
    // characters would cut the text.
    text.m_text = "黑板 text";
    text.m_rect = {1, 2, 30, 40};
    text.m_fontSize = 21;
    auto textBack = decodeAnno(encodeAnno(text));
    ASSERT_TRUE(textBack);
    EXPECT_EQ(static_cast<const RtAnnoTextF &>(*textBack).m_text, "黑板 text");
    EXPECT_FLOAT_EQ(static_cast<const RtAnnoTextF &>(*textBack).m_rect.bottom, 40);

    RtAnnoPicF picture;
    picture.m_url = "http://host/pic?imageKey=abc";
    picture.m_selected = 1;
    auto picBack = decodeAnno(encodeAnno(picture));
    ASSERT_TRUE(picBack);
    EXPECT_EQ(static_cast<const RtAnnoPicF &>(*picBack).m_url, picture.m_url);
    EXPECT_EQ(picBack->m_selected, 1);

    const std::unique_ptr<RtAnnoBase> kinds[] = {
        std::make_unique<RtAnnoPointerEx>(),
        std::make_unique<RtAnnoPointerF>(),
        std::make_unique<RtAnnoFreepen>(),
        std::make_unique<RtAnnoFreepenEx>(),
        std::make_unique<RtAnnoCleaner>(),
        std::make_unique<RtAnnoText>(),
        std::make_unique<RtAnnoLineEx>(),
        std::make_unique<RtAnnoLineF>(),
        std::make_unique<RtAnnoRect>(),
        std::make_unique<RtAnnoRectF>(),
        std::make_unique<RtAnnoCircle>(),
        std::make_unique<RtAnnoCircleF>(),
    };
    for (const auto &kind : kinds) {
        auto copy = decodeAnno(encodeAnno(*kind));
        // Prints the type code on failure, as the loop does not otherwise show which kind broke.
        ASSERT_TRUE(copy) << kind->GetType();
        EXPECT_EQ(copy->GetType(), kind->GetType());
    }
}

TEST(AnnoCodecTest, LineOfCodeEightKeepsItsCode)
{
    RtAnnoRect rect;
    std::string bytes = encodeAnno(RtAnnoLineEx());
    // A record opens with its type code in four bytes, which the copy overwrites in place.
    const int32_t eight = AnnoType::LineEx;
    std::memcpy(bytes.data(), &eight, 4);
    auto line = decodeAnno(bytes);
    ASSERT_TRUE(line);
    EXPECT_EQ(line->GetType(), AnnoType::LineEx);
    // The decoded object must pass as a Line while GetType still reports LineEx.
    EXPECT_TRUE(line->Cast(AnnoType::Line));
}

// Starts from well-formed records and spoils one thing in each, so that a refusal points to one
// cause.
TEST(AnnoCodecTest, MalformedRecordsAreRefused)
{
    RtAnnoFreepenEx pen;
    pen.m_points.resize(3);
    const std::string good = encodeAnno(pen);
    std::string unknown = good;
    const int32_t code = 23;
    std::memcpy(unknown.data(), &code, 4);
    std::string tooManyPoints = encodeAnno(RtAnnoFreepenEx());
    // The point count follows the code (4) and the base fields (8 + 4 + 4 + 8 + 1).
    const uint32_t forged = 1'000'000;
    // 4 + 25 = 29 is the offset of the count. The record was encoded without points yet now claims
    // a million, so the count must not be believed unchecked.
    std::memcpy(tooManyPoints.data() + 29, &forged, 4);
    RtAnnoFreepenEx big;
    // One point above the limit.
    big.m_points.resize(limits::AnnoPoints + 1);

    EXPECT_FALSE(decodeAnno(""));
    EXPECT_FALSE(decodeAnno(unknown));
    // One byte missing, then one byte extra: a record must be used up exactly.
    EXPECT_FALSE(decodeAnno(good.substr(0, good.size() - 1)));
    EXPECT_FALSE(decodeAnno(good + "x"));
    EXPECT_FALSE(decodeAnno(tooManyPoints));
    EXPECT_FALSE(decodeAnno(encodeAnno(big)));
}
