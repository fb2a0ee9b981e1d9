#include "bridge/testing/ClassOfThree.h"
#include "frameworks/libPramoxOSX/include/PramoxStandIn.h"
#include "sharing/AsView.h"
#include "sharing/AsViewRoom.h"
#include "testsupport/MainThread.h"
#include "testsupport/TestWait.h"
#include "video/AsDrawView.h"
#include "video/tests/FrameTestPictures.h"

#include <QCoreApplication>
#include <QEnterEvent>
#include <QPushButton>
#include <QTimer>

#include <functional>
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
        allOnMainThread = allOnMainThread && onMainThread();
    }
    void onDsBegin() override { ++begins; }
    void onDsEnd() override { ++ends; }

    std::vector<QSize> sizes;
    bool allOnMainThread = true;
    int begins = 0;
    int ends = 0;
};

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
    const std::vector<uint8_t> hd = FrameTestPictures::oneColour(1920, 1080);
    view->OnAsData(hd.data(), uint32_t(hd.size()), 1920, 1080); // before any share: ignored
    EXPECT_FALSE(view->asOpenglView()->isVisibleTo(view.get()));
    EXPECT_EQ(view->asOpenglView()->reallocations(), 0);

    view->OnAsBegin(1);
    view->OnAsData(hd.data(), uint32_t(hd.size()), 1920, 1080);
    EXPECT_EQ(view->dataSize(), QSize(1920, 1080));
    EXPECT_TRUE(view->asOpenglView()->isVisibleTo(view.get()));
    // 1920 × 1080 fitted into 750 × 520 (the view less its margins and the caption strip).
    EXPECT_EQ(view->asOpenglView()->geometry(), QRect(25, 105, 750, 421));

    const std::vector<uint8_t> big = FrameTestPictures::oneColour(3000, 2000);
    view->OnAsData(big.data(), uint32_t(big.size()), 3000, 2000);
    EXPECT_EQ(view->dataSize(), QSize(3000, 2000));
    EXPECT_EQ(view->asOpenglView()->asRect(), QRect(0, 0, 3000, 2000));

    const std::vector<uint8_t> huge = FrameTestPictures::oneColour(4000, 2000);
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
    const std::vector<uint8_t> bytes = FrameTestPictures::oneColour(640, 480);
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

// Events from a library thread: the frames are copied into the frame hand-over there, whose copy
// the share's view then holds, and the events reach the view on the main thread in the order they
// came, each frame after the events before it. A frame of a share that ended before the main thread looked is never drawn.
TEST_F(AsViewTest, EventsFromALibraryThreadAreHandledInOrderOnTheMainThread)
{
    auto view = viewerOf(*student, 7);
    const std::vector<uint8_t> hd = FrameTestPictures::oneColour(1920, 1080);
    const std::vector<uint8_t> small = FrameTestPictures::oneColour(640, 360, 16);
    std::thread library([&] {
        view->OnAsBegin(1);
        view->OnAsData(hd.data(), uint32_t(hd.size()), 1920, 1080);
        view->OnAsEnd();
        view->OnAsBegin(2);
        view->OnAsData(small.data(), uint32_t(small.size()), 640, 360);
    });
    library.join();
    // Nothing waited for the main thread, and no widget was touched.
    EXPECT_FALSE(view->asBegin());
    EXPECT_TRUE(view->asOpenglView()->asRect().isEmpty());

    ASSERT_TRUE(TestWait::until([&] { return view->dataSize() == QSize(640, 360); }));
    EXPECT_EQ(view->asOwnerId(), 2);
    EXPECT_TRUE(view->asBegin());
    EXPECT_EQ(view->asOpenglView()->asRect(), QRect(0, 0, 640, 360));
    EXPECT_EQ(view->asOpenglView()->reallocations(), 0)
        << "the view holds the hand-over's copy instead of making one of its own";
    EXPECT_LT(qGray(view->asOpenglView()->picture().pixel(10, 10)), 15); // luma 16: black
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

// The auxiliary camera's frames from a library thread reach the media panel on the main thread:
// the newest of those that came before the main thread looked. One still waiting when the camera
// ends is dropped.
TEST_F(AsViewTest, AuxiliaryCameraFramesFromALibraryThreadReachThePanelOnTheMainThread)
{
    RecordingAuxiliary panel;
    auto view = viewerOf(*student, 7);
    view->setAuxiliarySink(&panel);
    view->OnDsBegin(1);
    const std::vector<uint8_t> bytes = FrameTestPictures::oneColour(800, 600);
    const auto fromLibrary = [&](const std::function<void()> &after) {
        std::thread library([&] {
            for (const QSize size : {QSize(320, 240), QSize(640, 480), QSize(800, 600)})
                view->OnAsData(bytes.data(), uint32_t(bytes.size()), size.width(), size.height());
            after();
        });
        library.join();
    };
    fromLibrary([] {});
    ASSERT_TRUE(TestWait::until([&] { return !panel.sizes.empty(); }));
    EXPECT_EQ(panel.sizes, std::vector<QSize>{QSize(800, 600)});
    EXPECT_TRUE(panel.allOnMainThread);
    EXPECT_EQ(view->asOpenglView()->reallocations(), 0);

    fromLibrary([&] { view->OnDsEnd(); });
    ASSERT_TRUE(TestWait::until([&] { return panel.ends == 1; }));
    TestWait::quietFor(50);
    EXPECT_EQ(panel.sizes.size(), 1u);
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
    const std::vector<uint8_t> hd = FrameTestPictures::oneColour(1920, 1080);
    view->OnAsData(hd.data(), uint32_t(hd.size()), 1920, 1080);
    EXPECT_EQ(view->fullOpenGLView()->asRect(), QRect(0, 0, 1920, 1080));
    EXPECT_TRUE(view->fullOpenGLView()->isVisibleTo(view->fullAsView()));
    EXPECT_EQ(view->asOpenglView()->reallocations(), 0);

    view->OnAsEnd();
    EXPECT_FALSE(view->isFullMode());
    EXPECT_FALSE(view->fullAsView()->isVisible());
    EXPECT_FALSE(view->exitButtonTimer()->isActive());
}
