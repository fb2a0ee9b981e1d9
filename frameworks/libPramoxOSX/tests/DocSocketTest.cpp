#include "frameworks/libPramoxOSX/src/AnnoCodec.h"
#include "frameworks/libPramoxOSX/src/DocMessages.h"
#include "frameworks/libPramoxOSX/src/Frame.h"
#include "frameworks/libPramoxOSX/src/LaunchCode.h"
#include "frameworks/libPramoxOSX/src/Limits.h"
#include "frameworks/libPramoxOSX/src/Socket.h"
#include "frameworks/libPramoxOSX/src/SocketLink.h"
#include "frameworks/libPramoxOSX/src/SwfPage.h"
#include "frameworks/libPramoxOSX/tests/SocketClassFixture.h"

#include <poll.h>
#include <sys/socket.h>

// Document messages over the loopback socket: what is too large or does not parse is dropped
// with a log line, and the class goes on.

using namespace pramox;

namespace {

class DocSocketTest : public SocketClassTest
{
protected:
    // A line of its own into the class as a teacher-side user, sending what the client never
    // would.
    std::unique_ptr<SocketLink> forger(int64_t user)
    {
        const std::optional<LaunchCode> code
            = parseLaunchCode(this->code(user, "Forger", UserRole::Assistant));
        auto link
            = SocketLink::open(*loopbackAddress(server->address()), std::make_shared<EventQueue>());
        if (!code || !link)
            return nullptr;
        // What is checked here is the service's answer to each forged message, however long a
        // busy machine makes it take (a page of several megabytes among them); the client's
        // short wait for an answer is not.
        link->setCallTimeout(std::chrono::milliseconds(TestWait::deadlineMs()));
        const Message joined = link->call(msg::Join{.classId = code->classId,
                                                    .userId = code->userId,
                                                    .role = code->role,
                                                    .clientType = code->clientType,
                                                    .name = code->name,
                                                    .className = code->className,
                                                    .mac = code->mac});
        return replyOk(joined) ? std::move(link) : nullptr;
    }

    bool loggedSoon(const std::string &part)
    {
        return TestWait::until([&] { return logged(part); });
    }
};

TEST_F(DocSocketTest, OversizedOrUnreadableDocumentMessagesAreDroppedAndTheClassGoesOn)
{
    Participant &ann = enter(1, "Ann", UserRole::Teacher);
    Participant &bo = enter(101, "Bo", 0);
    auto link = forger(9);
    ASSERT_TRUE(link);

    const Message begin = link->call(msg::DocUploadBegin{.name = "big.pdf", .type = 7, .pages = 1});
    ASSERT_TRUE(replyOk(begin));
    const auto doc = static_cast<uint32_t>(begin.as<msg::Reply>().result);
    const std::string goodXml = pageXml(0, 100, 100, 1, false);
    const std::string goodSwf = blankSwfPage(100, 100);
    const struct
    {
        const char *what;
        Message request;
        const char *logged;
    } cases[] = {
        {"page data above its limit",
         msg::DocUploadPage{.docId = doc,
                            .width = 100,
                            .height = 100,
                            .xml = goodXml,
                            .swf = std::string(limits::PageDataBytes + 1, 'F')},
         "larger than a page may be"},
        {"SWF that does not parse",
         msg::DocUploadPage{
             .docId = doc, .width = 100, .height = 100, .xml = goodXml, .swf = "FWS\x08junk"},
         "SWF data does not parse"},
        {"XML that does not parse",
         msg::DocUploadPage{
             .docId = doc, .width = 100, .height = 100, .xml = "<page>", .swf = goodSwf},
         "description does not parse"},
        {"annotation above its limit",
         msg::AnnoAdd{.docId = 1, .anno = std::string(limits::AnnotationBytes + 1, 'a')},
         "larger than the limit"},
        {"annotation that does not decode",
         msg::AnnoAdd{.docId = 1, .anno = "junk"},
         "does not decode"},
    };
    for (const auto &c : cases) {
        EXPECT_FALSE(replyOk(link->call(c.request))) << c.what;
        EXPECT_TRUE(loggedSoon(c.logged)) << c.what;
    }

    // A frame above the message limit ends that line only.
    Fd raw = connectTo(*loopbackAddress(server->address()));
    ASSERT_TRUE(raw.valid());
    std::string frame;
    appendFrame(frame,
                msg::AnnoAdd{.docId = 1, .anno = std::string(limits::MessageBytes + 16, 'a')});
    sendAll(raw.get(), frame);
    EXPECT_TRUE(loggedSoon("above the limit"));

    // The class goes on: annotations still reach the others, the forged upload left nothing.
    RtAnnoRectF rect;
    ASSERT_TRUE(ann->DocAddAnnotation(1, 0, &rect));
    EXPECT_GT(rect.m_annoId, 0);
    ASSERT_TRUE(ann->RoomSetDataKey("after", "bad input"));
    EXPECT_TRUE(waitFor(bo, "OnRoomDataKey after=bad input"));
    EXPECT_FALSE(ann->GetDocById(doc));
    ASSERT_TRUE(bo->GetDocById(1));
    EXPECT_EQ(bo->GetDocById(1)->m_pages[0]->m_annos.size(), 1u);
}

} // namespace
