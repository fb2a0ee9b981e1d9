/*
 * Drives a ChatMainView through a screen cut, from the button to the upload, and checks picture
 * messages and the picture window as well. The fixture puts its own services in place of two
 * process-wide ones: a synthetic desktop as the screen source, and an uploader that records what
 * it gets. A cut runs from screenButtonClick() over the choice in the pop-up to a
 * CaptureScreenWindow, whose result comes back to the panel and goes on to the uploader. Both
 * services are withdrawn in the fixture's destructor, so that later tests do not meet them.
 */
#include "chat/ChatMainView.h"
#include "chat/ChatPictureUploader.h"
#include "chat/ScreenCutViewController.h"
#include "platform/ScreenCapture.h"
#include "platform/ScreenCaptureSynthetic.h"
#include "ui/CustomButton.h"
#include "ui/CustomPopOver.h"
#include "ui/PhotoRemindWindowController.h"
#include "ui/PictureButton.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QTest>
#include <QWindow>

#include <gtest/gtest.h>

namespace {

// The picture server as the panel sees it: every upload is written down and answered at once.
class RecordingUploader : public ChatPictureUploader
{
public:
    struct Upload
    {
        QByteArray data;
        QString name;
        QString specs;
    };

    QString specsFromImageData(const QByteArray &data) override
    {
        // The text carries the size of the bytes it was made from, so a test can tell whether the
        // specs describe the picture as taken or its compressed copy.
        return QStringLiteral("specs of %1").arg(data.size());
    }
    void uploadWithImageData(const QByteArray &data,
                             const QString &name,
                             const QString &specs,
                             std::function<void(const QStringList &)> completion) override
    {
        uploads.push_back({data, name, specs});
        // The answer comes before the call returns, so a test can read uploads right after the
        // action, without waiting.
        completion({});
    }

    std::vector<Upload> uploads;
};

// A picture whose PNG is larger than the panel sends unprompted.
QByteArray noisyPng()
{
    // Random pixels hardly compress: 1100 x 1000 pixels with three random bytes each make about
    // 3.3 million bytes of PNG, well above the limit of 2,000,000. The fixed seed gives the same
    // picture on each run.
    QImage image(1100, 1000, QImage::Format_RGB32);
    QRandomGenerator random(7);
    for (int y = 0; y < image.height(); ++y) {
        auto *line = reinterpret_cast<quint32 *>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x)
            line[x] = 0xFF000000u | (random.generate() & 0xFFFFFFu);
    }
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return png;
}

class ChatScreenCutTest : public ::testing::Test
{
protected:
    // The panel is a member and so is already built when this body runs; the services are set
    // after that, but before the panel is shown.
    ChatScreenCutTest()
    {
        uploader = std::make_shared<RecordingUploader>();
        ChatPictureUploader::setShared(uploader);
        // The colour of a pixel comes from its position, so a cut that is a few pixels off does
        // not compare equal.
        QImage desktop(400, 300, QImage::Format_RGB32);
        for (int y = 0; y < desktop.height(); ++y)
            for (int x = 0; x < desktop.width(); ++x)
                desktop.setPixel(x, y, qRgb(x % 256, y % 256, 90));
        m_desktop = desktop;
        source = std::make_shared<ScreenCaptureSynthetic>(desktop);
        ScreenCapture::setSource(source);
        // The process id keeps two runs at the same time out of each other's folder.
        documents = QDir::tempPath() + "/orvandale-chat-cut-"
                    + QString::number(QCoreApplication::applicationPid());
        QDir().mkpath(documents);
        // Qt on Linux looks up the documents folder in this file, so what is saved to the
        // documents lands in the temporary folder, which the destructor removes.
        QFile dirs(qEnvironmentVariable("XDG_CONFIG_HOME") + "/user-dirs.dirs");
        if (dirs.open(QIODevice::WriteOnly))
            dirs.write("XDG_DOCUMENTS_DIR=\"" + documents.toUtf8() + "\"\n");
        panel.show();
    }
    ~ChatScreenCutTest() override
    {
        ChatPictureUploader::setShared(nullptr);
        ScreenCapture::setSource(nullptr);
        QDir(documents).removeRecursively();
    }

    // The cut window covers the synthetic desktop; the source knows it as the top window.
    CaptureScreenWindow *openCutWindow(int choice)
    {
        panel.screenButtonClick();
        ScreenCutViewController *cut = panel.screenCutController();
        // Without a controller there is nothing to press; the null result stops the calling test
        // at its ASSERT_TRUE.
        if (!cut)
            return nullptr;
        // Choice 0 presses the show button, any other value the hide button.
        choice == 0 ? cut->cutShowButtonClick() : cut->cutHideButtonClick();
        CaptureScreenWindow *window = panel.captureWindow();
        if (window) {
            // Laid exactly over the 400 x 300 desktop, so that positions in the window and on the
            // desktop agree.
            window->setGeometry(0, 0, 400, 300);
            // The veil is half-transparent black under the window's own id. A capture that took in
            // the cut window itself would come out darkened and fail the comparison of pixels.
            CapturedWindow veil;
            veil.number = uint32_t(window->winId());
            veil.bounds = QRect(0, 0, 400, 300);
            source->addWindow(veil, QColor(0, 0, 0, 128));
        }
        return window;
    }

    QImage m_desktop;
    std::shared_ptr<ScreenCaptureSynthetic> source;
    std::shared_ptr<RecordingUploader> uploader;
    QString documents;
    // Declared last, so it is destroyed before the members above; the destructor's body, which
    // withdraws the services, has already run by then.
    ChatMainView panel{QRect(0, 0, 320, 500)};
};

} // namespace

TEST_F(ChatScreenCutTest, TheButtonOpensThePopUpAndAChoiceOpensTheCutWindowOnce)
{
    EXPECT_FALSE(panel.captureWindow());
    QTest::mouseClick(panel.screenButton(), Qt::LeftButton);
    CustomPopOver *popover = panel.screenPopover();
    ASSERT_TRUE(popover);
    EXPECT_TRUE(popover->isVisible());
    EXPECT_EQ(popover->contentViewController(), panel.screenCutController());
    // Above the button.
    EXPECT_LE(popover->geometry().bottom(), panel.screenButton()->mapToGlobal(QPoint(0, 0)).y());

    QTest::mouseClick(panel.screenCutController()->cutShowButton(), Qt::LeftButton);
    CaptureScreenWindow *window = panel.captureWindow();
    ASSERT_TRUE(window);
    EXPECT_TRUE(window->isVisible());
    EXPECT_FALSE(popover->isVisible());
    EXPECT_EQ(window->captureDelegate(), &panel);

    panel.screenButtonClick();
    EXPECT_EQ(panel.screenPopover(), popover) << "the pop-up is kept for later clicks";
    panel.showCaptureScreenWindow();
    EXPECT_EQ(panel.captureWindow(), window) << "one cut window at a time";
}

// The cut window shows the screen as it was under its veil (whether or not a compositing manager
// would show through it), and Escape leaves the cut, sending nothing.
TEST_F(ChatScreenCutTest, TheCutShowsTheScreenBeneathAndEscapeLeavesIt)
{
    CaptureScreenWindow *window = openCutWindow(0);
    ASSERT_TRUE(window);
    ASSERT_FALSE(window->backdrop().isNull());
    // QImage's comparison takes the format into account, so the backdrop is first brought to the
    // desktop's RGB32.
    const QImage backdrop = window->backdrop().convertToFormat(QImage::Format_RGB32);
    // The backdrop is not assumed to be as large as the desktop: the common part is compared, and
    // it must not be empty.
    const QRect shared = backdrop.rect().intersected(m_desktop.rect());
    ASSERT_FALSE(shared.isEmpty());
    EXPECT_EQ(backdrop.copy(shared), m_desktop.copy(shared));
    QTest::keyClick(window, Qt::Key_Escape);
    EXPECT_FALSE(panel.captureWindow());
    EXPECT_TRUE(uploader->uploads.empty());
}

// Cutting with the room windows hidden minimises the panel's window and restores it at the end,
// unless the local user shares the screen from the tool window.
TEST_F(ChatScreenCutTest, HidingTheWindowsMinimisesThemUnlessSharing)
{
    const struct
    {
        int choice;
        bool sharing;
        bool minimisedDuringCut;
    } cases[] = {
        {ScreenCutViewController::CutShowingWindows, false, false},
        {ScreenCutViewController::CutHidingWindows, false, true},
        {ScreenCutViewController::CutHidingWindows, true, false},
    };
    for (const auto &c : cases) {
        panel.setSharerToolWindowQuery([&c] { return c.sharing; });
        // Starts the round from a restored window, so that a minimised one can only come from this
        // cut.
        panel.showNormal();
        ASSERT_TRUE(openCutWindow(c.choice));
        EXPECT_EQ(panel.isMinimized(), c.minimisedDuringCut)
            << "choice " << c.choice << " sharing " << c.sharing;
        // Cancelling ends a cut as well: the panel has to be back and the cut window gone,
        // whichever choice opened it.
        panel.captureWindow()->captureView()->cancelCrop();
        EXPECT_FALSE(panel.isMinimized()) << "choice " << c.choice << " sharing " << c.sharing;
        EXPECT_FALSE(panel.captureWindow());
    }
}

TEST_F(ChatScreenCutTest, ACutIsUploadedUnderItsScreenCutNameAndACancelUploadsNothing)
{
    CaptureScreenWindow *window = openCutWindow(0);
    ASSERT_TRUE(window);
    window->finishCropImage(QRectF(100, 50, 60, 40));
    ASSERT_EQ(uploader->uploads.size(), 1u);
    const RecordingUploader::Upload &upload = uploader->uploads.front();
    EXPECT_TRUE(QRegularExpression("^capturescreen\\d+\\.png$").match(upload.name).hasMatch())
        << upload.name.toStdString();
    QImage png;
    ASSERT_TRUE(png.loadFromData(upload.data, "PNG"));
    // Asked for were x 100 to 160 and y 50 to 90. The picture begins at (102, 54) and ends at the
    // same right and lower edges (102 + 58 = 160, 54 + 36 = 90), so 2 pixels come off the left and
    // 4 off the top.
    EXPECT_EQ(png.convertToFormat(QImage::Format_RGB32), m_desktop.copy(102, 54, 58, 36))
        << "the screen below the cut window";
    EXPECT_EQ(upload.specs, QStringLiteral("specs of %1").arg(upload.data.size()));
    EXPECT_FALSE(panel.captureWindow()) << "the cut window goes with the result";

    window = openCutWindow(0);
    ASSERT_TRUE(window);
    window->captureView()->cancelCrop();
    EXPECT_EQ(uploader->uploads.size(), 1u);
    EXPECT_FALSE(panel.captureWindow());
}

// Up to 2,000,000 bytes go up as they are; more wait for the user to agree to a compressed copy,
// which carries the size of the picture as taken.
TEST_F(ChatScreenCutTest, ALargePictureWaitsForTheCompressionPrompt)
{
    // A size of exactly the limit still goes up unprompted. The bytes are no real picture, which
    // shows that this path does not depend on decoding them.
    panel.finishCaptureImage("cut", QByteArray(ChatMainView::LargestUnpromptedBytes, 'x'));
    ASSERT_EQ(uploader->uploads.size(), 1u);
    EXPECT_EQ(uploader->uploads[0].data.size(), ChatMainView::LargestUnpromptedBytes);
    EXPECT_FALSE(panel.remindWindow());

    const QByteArray large = noisyPng();
    ASSERT_GT(large.size(), ChatMainView::LargestUnpromptedBytes);
    panel.finishCaptureImage("cut", large);
    EXPECT_EQ(uploader->uploads.size(), 1u) << "nothing before the user agrees";
    PhotoRemindWindowController *prompt = panel.remindWindow();
    ASSERT_TRUE(prompt);
    EXPECT_TRUE(prompt->isVisible());
    prompt->sureButtonClick();
    ASSERT_EQ(uploader->uploads.size(), 2u);
    const RecordingUploader::Upload &upload = uploader->uploads[1];
    EXPECT_GT(upload.data.size(), 0);
    EXPECT_LE(upload.data.size(), ChatMainView::CompressAimKB * 1024);
    EXPECT_EQ(upload.specs, QStringLiteral("specs of %1").arg(large.size()));

    // Declined: nothing goes up.
    panel.finishCaptureImage("cut", large);
    ASSERT_TRUE(panel.remindWindow());
    panel.remindWindow()->notButtonClick();
    EXPECT_EQ(uploader->uploads.size(), 2u);
}

TEST(ChatMainViewTest, APictureMessageNamesTheSmallAndTheFullPicture)
{
    // The first address becomes src and the last originalsrc, so the middle one of three is passed
    // over. A single address cannot fill both, and the span stays empty.
    const struct
    {
        QStringList addresses;
        QString message;
    } cases[] = {
        {{"s.png", "f.png"}, "<SPAN><IMG src=\"s.png\" originalsrc=\"f.png\"></SPAN>"},
        {{"s.png", "m.png", "f.png"}, "<SPAN><IMG src=\"s.png\" originalsrc=\"f.png\"></SPAN>"},
        {{"only.png"}, "<SPAN></SPAN>"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(ChatMainView::pictureMessage(c.addresses), c.message) << c.addresses.size();
}

// A double click's picture window belongs to the room window: the window manager keeps it above
// the room (its transient parent) and it opens over the middle of the room, titled by the file.
TEST(ChatMainViewTest, ThePictureWindowOpensAboveAndOverTheMiddleOfTheRoom)
{
    QWidget room;
    room.setGeometry(40, 30, 720, 540);
    // Owned by room as its child, so it is not deleted here.
    auto *panel = new ChatMainView(QRect(0, 0, 320, 500), &room);
    room.show();
    // The place of the room is settled only once the window system has shown it, so the wait comes
    // before the picture window is centred on it.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&room));
    auto line = std::make_shared<ChatInfoData>();
    line->isImageType = true;
    // Local addresses keep the test off the network: the window has to open and take its title
    // without a loaded picture. The title is the file name of the second item.
    line->chatContent = {{ChatContentItem::Picture, "https://127.0.0.1:9/s.png"},
                         {ChatContentItem::Picture, "https://127.0.0.1:9/full.png"}};
    panel->openPicture(line);
    BigPhotoWindowController *picture = panel->photoWindow();
    ASSERT_TRUE(picture);
    EXPECT_TRUE(picture->isWindow());
    EXPECT_TRUE(picture->isVisible());
    ASSERT_TRUE(picture->windowHandle());
    EXPECT_EQ(picture->windowHandle()->transientParent(), room.windowHandle());
    // The horizontal and vertical offsets are added up; 4 leaves room for the rounding of halves.
    EXPECT_LE((picture->geometry().center() - room.geometry().center()).manhattanLength(), 4);
    EXPECT_EQ(picture->windowTitle(), "full.png");
}
