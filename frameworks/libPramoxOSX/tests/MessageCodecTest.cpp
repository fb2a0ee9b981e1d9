#include "frameworks/libPramoxOSX/src/Message.h"
#include "frameworks/libPramoxOSX/src/RecordCodec.h"

#include <random>

#include <gtest/gtest.h>

using namespace pramox;

namespace {

Message sample()
{
    Message m(MsgType::EvChatMessage);
    m.num[0] = -5;
    m.num[3] = INT64_MAX;
    m.text[0] = "hello";
    m.text[2] = std::string("with\0zero", 9);
    m.texts = {"Ann", ""};
    m.list = {1, -2, 3};
    m.map = {{"type", "Responder"}, {"RId", "7"}};
    m.record = "\x01\x02";
    return m;
}

CVoteGroup samplePaper()
{
    CVoteGroup g;
    g.m_force = 1;
    g.m_deadline = 1;
    g.m_ownerId = 42;
    g.m_id = "paper-1";
    g.m_title = "试卷";
    g.m_answerTime = 90;
    CVoteQuestion q;
    q.m_score = 5;
    q.m_id = "q-1";
    q.m_type = "multi";
    q.m_picUrl1 = "http://a";
    CVoteAnswer a;
    a.m_correct = 1;
    a.m_id = "a-1";
    a.m_text = "A";
    a.m_userIds = {3, 4};
    q.m_answers = {a, a};
    g.m_questions = {q};
    g.m_comments = {{1, "note", 2}};
    return g;
}

} // namespace

TEST(MessageCodecTest, MessageRoundTrips)
{
    const Message m = sample();
    Message back;
    ASSERT_TRUE(decodeMessage(encodeMessage(m), back));
    EXPECT_EQ(back.type, m.type);
    EXPECT_EQ(back.num[0], -5);
    EXPECT_EQ(back.num[3], INT64_MAX);
    EXPECT_EQ(back.text[2], m.text[2]);
    EXPECT_EQ(back.texts, m.texts);
    EXPECT_EQ(back.list, m.list);
    EXPECT_EQ(back.map, m.map);
    EXPECT_EQ(back.record, m.record);
}

TEST(MessageCodecTest, RecordsRoundTrip)
{
    UserInfo u;
    u.m_userId = 2001;
    u.m_name = "Ann";
    u.m_role = UserRole::Teacher;
    u.m_status = UserStatus::HandRaised | UserStatus::HasCamera;
    u.m_clientType = ClientType::Mac;
    u.m_joinTime = 123;
    UserInfo uBack;
    ASSERT_TRUE(decodeUser(encodeUser(u), uBack));
    EXPECT_EQ(uBack.m_name, "Ann");
    EXPECT_EQ(uBack.m_status, u.m_status);
    EXPECT_EQ(uBack.m_joinTime, 123);

    CVoteGroup gBack;
    ASSERT_TRUE(decodeVoteGroup(encodeVoteGroup(samplePaper()), gBack));
    EXPECT_EQ(gBack.m_title, "试卷");
    EXPECT_EQ(gBack.m_force, 1);
    EXPECT_EQ(gBack.m_deadline, 1);
    EXPECT_EQ(gBack.m_answerTime, 90);
    ASSERT_EQ(gBack.m_questions.size(), 1u);
    EXPECT_EQ(gBack.m_questions[0].m_answers[1].m_userIds, (std::vector<int64_t>{3, 4}));
    EXPECT_EQ(gBack.m_comments[0].m_text, "note");

    LayoutInfo l;
    l.m_module = 3;
    l.m_fw = 0.5f;
    l.m_visible = true;
    l.m_owner = 9;
    LayoutInfo lBack;
    ASSERT_TRUE(decodeLayout(encodeLayout(l), lBack));
    EXPECT_EQ(lBack.m_module, 3);
    EXPECT_FLOAT_EQ(lBack.m_fw, 0.5f);
    EXPECT_TRUE(lBack.m_visible);
    EXPECT_EQ(lBack.m_owner, 9u);
}

TEST(MessageCodecTest, EveryTruncationIsRefused)
{
    const std::string bytes = encodeMessage(sample());
    Message out;
    for (std::size_t n = 0; n < bytes.size(); ++n)
        EXPECT_FALSE(decodeMessage(std::string_view(bytes).substr(0, n), out)) << n;
    EXPECT_FALSE(decodeMessage(bytes + "x", out)); // trailing bytes

    const std::string paper = encodeVoteGroup(samplePaper());
    CVoteGroup g;
    for (std::size_t n = 0; n < paper.size(); ++n)
        EXPECT_FALSE(decodeVoteGroup(std::string_view(paper).substr(0, n), g)) << n;
}

TEST(MessageCodecTest, GarbageNeverCrashesTheDecoders)
{
    std::mt19937 random(7);
    const std::string good = encodeMessage(sample());
    for (int i = 0; i < 2000; ++i) {
        std::string bytes = good;
        for (int flips = 0; flips < 4; ++flips)
            bytes[random() % bytes.size()] = static_cast<char>(random());
        Message m;
        CVoteGroup g;
        UserInfo u;
        decodeMessage(bytes, m);
        decodeVoteGroup(bytes, g);
        decodeUser(bytes, u);
    }
    // A count that claims far more items than there are bytes is refused at once.
    std::string forged = good.substr(0, 1 + 2 + 32 + 3 * 4 + 5 + 9);
    forged += std::string("\xff\xff\xff\x7f", 4);
    Message m;
    EXPECT_FALSE(decodeMessage(forged, m));
}
