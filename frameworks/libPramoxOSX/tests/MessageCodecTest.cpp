/*
 * Checks that messages and records survive encoding to bytes and decoding back, and that damaged
 * bytes are refused. samples() feeds the round-trip, truncation and garbage tests, so a new kind
 * of field added there is covered by all three. Other tests compare the addresses of message
 * bodies to pin down when copies share one body and when each must own its data. The record codecs
 * for users, vote papers and layouts are also called directly, without a message around them.
 */
#include "frameworks/libPramoxOSX/src/AllMessages.h"
#include "frameworks/libPramoxOSX/src/Limits.h"
#include "frameworks/libPramoxOSX/src/Message.h"
#include "frameworks/libPramoxOSX/src/RecordCodec.h"

#include <cstring>
#include <random>

#include <gtest/gtest.h>

using namespace pramox;

namespace {

// Sample users differ only in their id, so the status of any one of them can stand as the expected
// value for another.
UserInfo sampleUser(int64_t id)
{
    UserInfo u;
    u.m_userId = id;
    u.m_name = "Ann";
    u.m_role = UserRole::Teacher;
    u.m_status = UserStatus::HandRaised | UserStatus::HasCamera;
    u.m_joinTime = 123;
    return u;
}

// Puts a negative number, the largest unsigned one, an empty text and a zero byte in one message.
// The id is built with its length, 4 + 1 + 4 = 9, because a string made from the literal alone
// would end at the zero byte.
Message sample()
{
    return msg::EvChatMessage{.sender = -5,
                              .senderRole = UINT32_MAX,
                              .senderName = "Ann",
                              .chatType = 2,
                              .text = "hello",
                              .rich = "",
                              .id = std::string("with\0zero", 9)};
}

// Nests lists three deep: questions hold answers, and answers hold user ids. The same answer is
// entered twice, so a decoder that loses its place after the first item is noticed at the second.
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

// One message of each kind of field: numbers at their limits, texts with a zero byte, records,
// lists of records, pairs, nested structs, an empty body.
std::vector<Message> samples()
{
    // The round-trip test picks entries by position, [2] for the join and [5] for the vote, so new
    // samples belong at the end.
    return {
        sample(),
        msg::Reply{.ok = true, .result = INT64_MIN, .text = "msg-1", .lineCut = true},
        msg::EvJoin{.result = 0,
                    .myId = INT64_MAX,
                    .mine = sampleUser(2001),
                    .present = {sampleUser(2001), sampleUser(3001)}},
        msg::BroadcastCmd{.command = {{"type", "Responder"}, {"RId", "7"}}, .buffer = true},
        msg::EvCardResult{.cardType = 2, .total = 3, .counts = {{1, true}, {0, false}}},
        msg::VoteSubmit{.id = "paper-1", .choices = {{"q-1", "a-2", ""}, {"q-2", "a-3", "x"}}},
        msg::VoteAdd{.paper = samplePaper()},
        msg::EvPraiseList{.result = 1, .kind = "medal", .list = {CPraiseInfo{}, CPraiseInfo{}}},
        msg::LayoutSync{.layout = LayoutInfo{.m_module = 3, .m_fw = 0.5f, .m_visible = true}},
        msg::ServerTime{},
    };
}

} // namespace

// Encoding the decoded message again and comparing bytes checks each sample without naming its
// fields. A field missing from the encoding would not show that way, so some values are then
// compared one by one.
TEST(MessageCodecTest, EveryKindOfFieldRoundTrips)
{
    for (const Message &m : samples()) {
        const std::string bytes = encodeMessage(m);
        Message back;
        ASSERT_TRUE(decodeMessage(bytes, back)) << static_cast<int>(m.type());
        EXPECT_EQ(back.type(), m.type());
        EXPECT_EQ(encodeMessage(back), bytes) << static_cast<int>(m.type());
    }
    Message back;
    ASSERT_TRUE(decodeMessage(encodeMessage(sample()), back));
    const auto &chat = back.as<msg::EvChatMessage>();
    EXPECT_EQ(chat.sender, -5);
    EXPECT_EQ(chat.senderRole, UINT32_MAX);
    EXPECT_EQ(chat.id, std::string("with\0zero", 9));
    ASSERT_TRUE(decodeMessage(encodeMessage(samples()[2]), back));
    const auto &join = back.as<msg::EvJoin>();
    ASSERT_EQ(join.present.size(), 2u);
    EXPECT_EQ(join.present[1].m_userId, 3001);
    EXPECT_EQ(join.mine.m_status, sampleUser(1).m_status);
    ASSERT_TRUE(decodeMessage(encodeMessage(samples()[5]), back));
    EXPECT_EQ(back.as<msg::VoteSubmit>().choices[1].reserved, "x");
}

// Every body the codec knows decodes from its own bytes: none was left out of the list.
TEST(MessageCodecTest, EveryBodyTypeDecodes)
{
    // The empty BodyList argument serves only to deduce the pack of body types. The fold over the
    // comma operator then calls the inner lambda once for each type, in list order.
    const auto check = []<class... Body>(BodyList<Body...>) {
        int decoded = 0;
        (
            [&] {
                Message back;
                const Message m = Body{};
                EXPECT_TRUE(decodeMessage(encodeMessage(m), back) && back.type() == Body::Type)
                    << static_cast<int>(Body::Type);
                ++decoded;
            }(),
            ...);
        return decoded;
    };
    // An empty list would pass the checks above without running any, so the number of decoded
    // types is tested as well.
    EXPECT_GT(check(AllBodies{}), 100);
}

// as() returns a reference into the body, so equal addresses prove that the copy did not duplicate
// it. Asking find() for another body type gives a null pointer.
TEST(MessageCodecTest, CopiesShareOneBody)
{
    const Message event = msg::EvData{.key = "class.config.auto.record", .value = 1};
    const Message copy = event;
    EXPECT_EQ(&copy.as<msg::EvData>(), &event.as<msg::EvData>());
    EXPECT_EQ(copy.find<msg::EvDataKey>(), nullptr);
}

// A request that refers to its caller's body and text: the message itself reads them, and every
// copy or move of it (into a queue, a stored command) owns a body and text of its own that
// outlive the caller's.
TEST(MessageCodecTest, CopiesOfAReferringMessageOwnTheirBody)
{
    // Declared outside the inner block so that the messages are still there when the body and key
    // they came from are destroyed.
    std::vector<Message> kept;
    {
        const std::string key = "class.config.auto.record";
        const msg::SetData body{.key = Text::referring(key), .value = 7};
        Message request = Message::referring(body);
        // Equal addresses for both the body and the key's characters show that making the
        // referring message copied neither.
        EXPECT_EQ(&request.as<msg::SetData>(), &body);
        EXPECT_EQ(request.as<msg::SetData>().key.str().data(), key.data());
        EXPECT_EQ(request.approximateSize(), Message(body).approximateSize());
        // Three ways out of the referring message are tried: copy construction, copy assignment
        // and move. The move comes last because request is not to be read after it.
        kept.push_back(request);
        Message assigned;
        assigned = request;
        kept.push_back(assigned);
        kept.push_back(std::move(request));
        for (const Message &copy : kept) {
            EXPECT_NE(&copy.as<msg::SetData>(), &body);
            EXPECT_NE(copy.as<msg::SetData>().key.str().data(), key.data());
        }
    }
    // The original body and key are gone by now, so a message that still referred to them would
    // read dead memory here.
    for (const Message &copy : kept) {
        EXPECT_EQ(copy.as<msg::SetData>().key, "class.config.auto.record");
        EXPECT_EQ(copy.as<msg::SetData>().value, 7);
    }
    // Copies of copies share again.
    const Message again = kept.front();
    EXPECT_EQ(&again.as<msg::SetData>(), &kept.front().as<msg::SetData>());
}

// Two separate calls of reply(true) must hand out the same body, and sharing must not show in the
// bytes: they equal those of a Reply built by hand. A reply with a result, such as reply(false,
// 5), must carry its number through the codec.
TEST(MessageCodecTest, BareRepliesAreSharedAndEncodeAsAnyReply)
{
    const Message yes = reply(true);
    EXPECT_EQ(&yes.as<msg::Reply>(), &reply(true).as<msg::Reply>());
    EXPECT_TRUE(replyOk(yes));
    EXPECT_FALSE(replyOk(reply(false)));
    EXPECT_EQ(encodeMessage(yes), encodeMessage(msg::Reply{.ok = true}));
    Message decoded;
    ASSERT_TRUE(decodeMessage(encodeMessage(reply(false, 5)), decoded));
    EXPECT_FALSE(replyOk(decoded));
    EXPECT_EQ(decoded.as<msg::Reply>().result, 5);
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
    // Reads the second answer, which comes out right only if the first was consumed to its exact
    // end.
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

// Each sample is cut at every length from zero to one byte short, and each cut must be refused, as
// must one byte too many. So a decoder has to use up its input exactly.
TEST(MessageCodecTest, MalformedBytesAreRefused)
{
    Message out;
    for (const Message &m : samples()) {
        const std::string bytes = encodeMessage(m);
        for (std::size_t n = 0; n < bytes.size(); ++n)
            EXPECT_FALSE(decodeMessage(std::string_view(bytes).substr(0, n), out)) << n;
        EXPECT_FALSE(decodeMessage(bytes + "x", out)); // trailing bytes
    }
    const std::string good = encodeMessage(sample());
    struct Case
    {
        const char *what;
        std::string bytes;
    };
    std::string unknownType = good;
    // Byte 0 holds the wire version and bytes 1 and 2 the type. Setting both type bytes to the
    // same value makes the result independent of byte order.
    unknownType[1] = unknownType[2] = '\x7f';
    std::string otherVersion = good;
    otherVersion[0] = 9;
    std::string badFlag = encodeMessage(msg::Leave{.endClass = true});
    badFlag.back() = 2;
    // A text that takes the message one byte past the limit (type, version, length: 7 bytes).
    const std::string atLimit
        = encodeMessage(msg::VoteImport{.json = std::string(limits::MessageBytes - 7, ' ')});
    const std::string oversized
        = encodeMessage(msg::VoteImport{.json = std::string(limits::MessageBytes - 6, ' ')});
    // This one is 7 + (MessageBytes - 7) = MessageBytes long and must pass, which ties the refusal
    // of the oversized case to its single extra byte.
    EXPECT_TRUE(decodeMessage(atLimit, out));
    const Case cases[] = {
        {"unknown type", unknownType},
        {"other wire version", otherVersion},
        {"a flag that is neither 0 nor 1", badFlag},
        {"larger than the limit", oversized},
        {"empty", std::string()},
    };
    for (const Case &c : cases)
        EXPECT_FALSE(decodeMessage(c.bytes, out)) << c.what;
    const std::string paper = encodeVoteGroup(samplePaper());
    CVoteGroup g;
    for (std::size_t n = 0; n < paper.size(); ++n)
        EXPECT_FALSE(decodeVoteGroup(std::string_view(paper).substr(0, n), g)) << n;
}

// The fixed seed gives the same bytes on every run, so a failure can be repeated. Results are
// ignored because a changed byte may still leave a valid message, for instance inside a text. The
// vote and user decoders are given message bytes, which are not in their own format.
TEST(MessageCodecTest, GarbageNeverCrashesTheDecoders)
{
    std::mt19937 random(7);
    for (const Message &m : samples()) {
        const std::string good = encodeMessage(m);
        for (int i = 0; i < 500; ++i) {
            std::string bytes = good;
            for (int flips = 0; flips < 4; ++flips)
                bytes[random() % bytes.size()] = static_cast<char>(random());
            Message out;
            CVoteGroup g;
            UserInfo u;
            decodeMessage(bytes, out);
            decodeVoteGroup(bytes, g);
            decodeUser(bytes, u);
        }
    }
    // A count that claims far more items than there are bytes is refused at once.
    std::string forged = encodeMessage(msg::PushNotSign{.users = {1, 2}});
    const uint32_t count = 0x7fffffff;
    // The list's count follows the version byte and the two type bytes, hence offset 3. It is
    // copied with memcpy because that address need not be aligned for a uint32_t.
    std::memcpy(&forged[3], &count, sizeof count);
    Message m;
    EXPECT_FALSE(decodeMessage(forged, m));
}
