#include "bridge/testing/ClassOfThree.h"
#include "frameworks/libPramoxOSX/include/PramoxStandIn.h"
#include "sharing/AsDrawView.h"
#include "sharing/AsView.h"
#include "sharing/AsViewRoom.h"
#include "testsupport/TestWait.h"

#include <QCoreApplication>
#include <QEnterEvent>
#include <QPushButton>
#include <QTimer>

#include <climits>
#include <memory>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

namespace {

using Member = ClassMember;

// What the viewer asked of the room, in order.
class RecordingAsViewRoom : public AsViewRoom
{
public:
    void onAsSharing() override { calls.push_back("onAsSharing"); }
    void hideVideoOperaView() override { calls.push_back("hideVideoOperaView"); }
    void resetCursorStatus() override { calls.push_back("resetCursorStatus"); }
    void setDocumentsVisible(bool visible) override
    {
        calls.push_back(visible ? "documents shown" : "documents hidden");
    }
    void resetWindowView() override { calls.push_back("resetWindowView"); }
    int64_t collaborativeMode() const override { return mode; }

    std::vector<std::string> calls;
    int64_t mode = 0;
};

class RecordingAuxiliary : public AsAuxiliarySink
{
public:
    void OnAsData(const uint8_t *, uint32_t, int32_t width, int32_t height) override
    {
        sizes.emplace_back(width, height);
    }
    void onDsBegin() override { ++begins; }
    void onDsEnd() override { ++ends; }

    std::vector<QSize> sizes;
    int begins = 0;
    int ends = 0;
};

// A w × h frame of one colour: Y, Cb, Cr for every pixel.
std::vector<uint8_t> frame(int w, int h, uint8_t y = 235, uint8_t cb = 128, uint8_t cr = 128)
{
    std::vector<uint8_t> bytes(size_t(w) * size_t(h) * 2);
    for (size_t i = 0; i + 3 < bytes.size(); i += 4) {
        bytes[i] = y;
        bytes[i + 1] = cb;
        bytes[i + 2] = y;
        bytes[i + 3] = cr;
    }
    return bytes;
}

class AsViewTest : public ClassOfThree<>
{
protected:
    // The viewer of one member, laid out in a room of 800 × 600.
    std::unique_ptr<AsView> viewerOf(Member &member, int64_t id)
    {
        auto view = std::make_unique<AsView>(nullptr, member.facade.get());
        view->setRoom(&room);
        view->setMyUserId(id);
        view->setMyUser(member.facade->getUserFromId(id));
        view->resize(800, 600);
        view->resetAsviewFrame();
        return view;
    }

    RecordingAsViewRoom room;
};

} // namespace

// Which frames the share viewer draws: the size must be positive and even in width, and
// width × height × 2 must fit both the share buffer and the length given, which itself may be no
// longer than the buffer. Computed in 64 bits, so neither a huge size nor a length of 2^31 or more
// slips through.
TEST(AsDrawViewTest, TakesOnlyFramesThatFitTheBufferAndTheirLength)
{
    const struct
    {
        int64_t width;
        int64_t height;
        int64_t length;
        int64_t drawn;
    } cases[] = {
        {1920, 1080, 4147200, 4147200},
        {3000, 2000, 12000000, 12000000},
        {2880, 1800, 10368000, 10368000},
        {1920, 1080, 4147200 + 10, 4147200}, // bytes beyond the frame are not drawn
        {4000, 2000, 16000000, 0},
        {1920, 1080, 4147199, 0},          // shorter than the frame
        {1920, 1080, int64_t(1) << 31, 0}, // a length turned negative in 32 bits
        {1920, 1080, UINT32_MAX, 0},       // longer than any share frame
        {0, 1080, 4147200, 0},
        {1920, 0, 4147200, 0},
        {-1920, 1080, 4147200, 0},
        {1920, -1080, 4147200, 0},
        {65536, 65536, 4147200, 0}, // w × h × 2 is 0 in 32 bits
        {INT_MAX, INT_MAX, 4147200, 0},
        {1921, 1080, 4149360, 0}, // an odd width has no whole pixel pairs
    };
    for (const auto &c : cases)
        EXPECT_EQ(AsDrawView::frameBytes(c.width, c.height, c.length), c.drawn)
            << c.width << " x " << c.height << ", " << c.length;
}

TEST(AsDrawViewTest, DrawsTakenFramesKeepsPictureOnDropsAndRemakesBufferOnlyForNewSizes)
{
    AsDrawView view(nullptr, ShowVideoView::Drawing::Software);
    view.resize(320, 180);
    const std::vector<uint8_t> white = frame(1920, 1080);
    ASSERT_TRUE(view.updateView(white.data(), QRect(0, 0, 1920, 1080), int64_t(white.size())));
    EXPECT_EQ(view.asRect(), QRect(0, 0, 1920, 1080));
    EXPECT_EQ(view.picture().pixel(10, 10), qRgb(255, 255, 255));

    // Dropped frames: the size and the picture stay.
    const std::vector<uint8_t> black = frame(4000, 2000, 16);
    EXPECT_FALSE(view.updateView(black.data(), QRect(0, 0, 4000, 2000), int64_t(black.size())));
    EXPECT_FALSE(view.updateView(black.data(), QRect(0, 0, 1920, 1080), 4147199));
    EXPECT_FALSE(view.updateView(black.data(), QRect(0, 0, 1920, 1080), int64_t(1) << 31));
    EXPECT_EQ(view.asRect(), QRect(0, 0, 1920, 1080));
    EXPECT_EQ(view.picture().pixel(10, 10), qRgb(255, 255, 255));
    EXPECT_EQ(view.reallocations(), 1);

    // Same size: the buffer is reused; a new size makes it anew, once.
    ASSERT_TRUE(view.updateView(black.data(), QRect(0, 0, 1920, 1080), 4147200));
    EXPECT_EQ(view.picture().pixel(10, 10), qRgb(0, 0, 0));
    EXPECT_EQ(view.reallocations(), 1);
    ASSERT_TRUE(view.updateView(black.data(), QRect(0, 0, 3000, 2000), 12000000));
    ASSERT_TRUE(view.updateView(white.data(), QRect(0, 0, 1280, 720), 1280 * 720 * 2));
    ASSERT_TRUE(view.updateView(white.data(), QRect(0, 0, 1280, 720), 1280 * 720 * 2));
    EXPECT_EQ(view.reallocations(), 3);
    EXPECT_EQ(view.picture().size(), QSize(1280, 720));
}

// My own share: the viewer stays hidden, asks for a key frame every 10 s until the share ends,
// and then gives the media token back; a second share has one timer again.
TEST_F(AsViewTest, MyShareRequestsKeyFramesUntilItEndsAndGivesTheTokenBack)
{
    auto view = viewerOf(*teacher, 1);
    view->show();
    ASSERT_TRUE(teacher->facade->RoomSetPresentor(1));
    pump();
    ASSERT_TRUE(teacher->facade->SetAsRunning());
    ASSERT_TRUE(teacher->facade->IsAsRunning());

    view->OnAsBegin(1);
    EXPECT_TRUE(view->asBegin());
    EXPECT_TRUE(view->imOnAs());
    EXPECT_EQ(view->asOwnerId(), 1);
    EXPECT_FALSE(view->isVisible());
    EXPECT_TRUE(view->titleLabel()->text().isEmpty());
    ASSERT_TRUE(view->forceKeyTimer()->isActive());
    EXPECT_EQ(view->forceKeyTimer()->interval(), 10000);
    EXPECT_EQ(room.calls,
              (std::vector<std::string>{
                  "onAsSharing", "hideVideoOperaView", "resetCursorStatus", "documents shown"}));

    view->OnAsEnd();
    EXPECT_FALSE(view->forceKeyTimer()->isActive());
    EXPECT_FALSE(view->asBegin());
    EXPECT_FALSE(view->imOnAs());
    EXPECT_EQ(view->asOwnerId(), 0);
    EXPECT_FALSE(teacher->facade->IsAsRunning());

    view->OnAsBegin(1);
    view->OnAsBegin(1);
    EXPECT_EQ(view->findChildren<QTimer *>().size(), 2); // the key-frame and the exit-button timer
    EXPECT_TRUE(view->forceKeyTimer()->isActive());
    view->OnAsEnd();
    EXPECT_FALSE(view->forceKeyTimer()->isActive());
}

TEST_F(AsViewTest, AViewerSeesWhoSharesInTheCaption)
{
    const struct
    {
        int64_t sharer;
        const char *caption;
    } cases[] = {
        {1, "王老师(老师)正在桌面共享"},
        {2, "李老师(老师)正在桌面共享"},
        {7, "小明正在桌面共享"},
        {99, "正在桌面共享"}, // nobody the library knows
    };
    auto view = viewerOf(*student, 7);
    view->setMyUserId(8); // a viewer of every share below
    for (const auto &c : cases) {
        view->OnAsBegin(c.sharer);
        EXPECT_EQ(view->titleLabel()->text(), QString::fromUtf8(c.caption)) << c.sharer;
        EXPECT_EQ(view->titleLabel()->textFormat(), Qt::PlainText);
        EXPECT_TRUE(view->isVisible()) << c.sharer;
        EXPECT_FALSE(view->imOnAs());
        EXPECT_FALSE(view->forceKeyTimer()->isActive());
        view->OnAsEnd();
        EXPECT_FALSE(view->isVisible());
    }
}

TEST_F(AsViewTest, AViewerDrawsFramesFittedAndDropsBadOnes)
{
    auto view = viewerOf(*student, 7);
    const std::vector<uint8_t> hd = frame(1920, 1080);
    view->OnAsData(hd.data(), uint32_t(hd.size()), 1920, 1080); // before any share: ignored
    EXPECT_FALSE(view->asOpenglView()->isVisibleTo(view.get()));
    EXPECT_EQ(view->asOpenglView()->reallocations(), 0);

    view->OnAsBegin(1);
    view->OnAsData(hd.data(), uint32_t(hd.size()), 1920, 1080);
    EXPECT_EQ(view->dataSize(), QSize(1920, 1080));
    EXPECT_TRUE(view->asOpenglView()->isVisibleTo(view.get()));
    // 1920 × 1080 fitted into 750 × 520 (the view less its margins and the caption strip).
    EXPECT_EQ(view->asOpenglView()->geometry(), QRect(25, 105, 750, 421));

    const std::vector<uint8_t> big = frame(3000, 2000);
    view->OnAsData(big.data(), uint32_t(big.size()), 3000, 2000);
    EXPECT_EQ(view->dataSize(), QSize(3000, 2000));
    EXPECT_EQ(view->asOpenglView()->asRect(), QRect(0, 0, 3000, 2000));

    const std::vector<uint8_t> huge = frame(4000, 2000);
    view->OnAsData(huge.data(), uint32_t(huge.size()), 4000, 2000);
    view->OnAsData(hd.data(), uint32_t(hd.size()) - 1, 1920, 1080);
    view->OnAsData(hd.data(), 0x80000000u, 1920, 1080);
    view->OnAsData(hd.data(), uint32_t(hd.size()), 0, 1080);
    view->OnAsData(hd.data(), uint32_t(hd.size()), -1920, -1080);
    EXPECT_EQ(view->dataSize(), QSize(3000, 2000));
    EXPECT_EQ(view->asOpenglView()->asRect(), QRect(0, 0, 3000, 2000));
    EXPECT_EQ(view->asOpenglView()->reallocations(), 2);
}

// While the auxiliary camera runs its frames go to the media panel, even during a share.
TEST_F(AsViewTest, AuxiliaryCameraFramesGoToTheMediaPanel)
{
    RecordingAuxiliary panel;
    auto view = viewerOf(*student, 7);
    view->setAuxiliarySink(&panel);
    view->OnAsBegin(1);
    view->OnDsBegin(1);
    EXPECT_TRUE(view->isDsBegin());
    EXPECT_EQ(panel.begins, 1);
    const std::vector<uint8_t> bytes = frame(640, 480);
    view->OnAsData(bytes.data(), uint32_t(bytes.size()), 640, 480);
    EXPECT_EQ(panel.sizes, std::vector<QSize>{QSize(640, 480)});
    EXPECT_EQ(view->asOpenglView()->reallocations(), 0);
    EXPECT_FALSE(view->dataSize().isValid());

    // A media file starting clears the flag: frames are the share's again.
    view->setIsDsBegin(false);
    view->OnAsData(bytes.data(), uint32_t(bytes.size()), 640, 480);
    EXPECT_EQ(panel.sizes.size(), 1u);
    EXPECT_EQ(view->dataSize(), QSize(640, 480));

    view->OnDsBegin(1);
    view->OnDsEnd();
    EXPECT_EQ(panel.ends, 1);
    EXPECT_FALSE(view->isDsBegin());
}

// Events from a library thread: the frames are copied there, the view changes follow on the main
// thread in the order the events came.
TEST_F(AsViewTest, EventsFromALibraryThreadAreHandledInOrderOnTheMainThread)
{
    auto view = viewerOf(*student, 7);
    const std::vector<uint8_t> hd = frame(1920, 1080);
    const std::vector<uint8_t> small = frame(640, 360);
    std::thread library([&] {
        view->OnAsBegin(1);
        view->OnAsData(hd.data(), uint32_t(hd.size()), 1920, 1080);
        view->OnAsEnd();
        view->OnAsBegin(2);
        view->OnAsData(small.data(), uint32_t(small.size()), 640, 360);
    });
    library.join();
    // Nothing waited for the main thread: the views are as they were, the copies made.
    EXPECT_FALSE(view->asBegin());
    EXPECT_EQ(view->asOpenglView()->asRect(), QRect(0, 0, 640, 360));

    ASSERT_TRUE(TestWait::until([&] { return view->asOwnerId() == 2; }));
    EXPECT_TRUE(view->asBegin());
    EXPECT_EQ(view->dataSize(), QSize(640, 360));
    EXPECT_EQ(view->titleLabel()->text(), QStringLiteral("李老师(老师)正在桌面共享"));
    EXPECT_TRUE(view->isVisible());
    // Begin, end and begin again reached the room in that order.
    std::vector<std::string> sharing;
    for (const std::string &call : room.calls) {
        if (call == "onAsSharing" || call == "resetWindowView")
            sharing.push_back(call);
    }
    EXPECT_EQ(sharing, (std::vector<std::string>{"onAsSharing", "resetWindowView", "onAsSharing"}));
}

// Full screen is offered to the teacher side only, takes the frames while it lasts, and ends with
// the share.
TEST_F(AsViewTest, FullScreenIsForTeacherSideViewersAndEndsWithTheShare)
{
    auto studentView = viewerOf(*student, 7);
    studentView->OnAsBegin(1);
    QEnterEvent enter(QPointF(10, 10), QPointF(10, 10), QPointF(10, 10));
    QCoreApplication::sendEvent(studentView.get(), &enter);
    EXPECT_FALSE(studentView->fullScreenButton()->isVisibleTo(studentView.get()));

    auto view = viewerOf(*assistant, 2);
    view->OnAsBegin(1);
    QCoreApplication::sendEvent(view.get(), &enter);
    EXPECT_TRUE(view->fullScreenButton()->isVisibleTo(view.get()));
    QEvent leave(QEvent::Leave);
    QCoreApplication::sendEvent(view.get(), &leave);
    EXPECT_FALSE(view->fullScreenButton()->isVisibleTo(view.get()));

    QCoreApplication::sendEvent(view.get(), &enter);
    view->fullScreenButton()->click();
    ASSERT_TRUE(view->isFullMode());
    EXPECT_TRUE(view->fullAsView()->isVisible());
    EXPECT_TRUE(view->exitButtonTimer()->isActive());
    const std::vector<uint8_t> hd = frame(1920, 1080);
    view->OnAsData(hd.data(), uint32_t(hd.size()), 1920, 1080);
    EXPECT_EQ(view->fullOpenGLView()->asRect(), QRect(0, 0, 1920, 1080));
    EXPECT_TRUE(view->fullOpenGLView()->isVisibleTo(view->fullAsView()));
    EXPECT_EQ(view->asOpenglView()->reallocations(), 0);

    view->OnAsEnd();
    EXPECT_FALSE(view->isFullMode());
    EXPECT_FALSE(view->fullAsView()->isVisible());
    EXPECT_FALSE(view->exitButtonTimer()->isActive());
}
