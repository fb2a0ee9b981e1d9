/*
 * Drives the screen cutting window with mouse drags over a synthetic desktop and checks the
 * selection, the picture cut from it, the saved file and what the delegate hears. The fixture
 * installs the capture source, the receiver, the name of the cut and a documents folder before the
 * test body runs. Tests then either work through view() and end with sureCrop or cancelCrop, or
 * hand a rectangle straight to finishCropImage. The window covers the whole desktop from (0, 0),
 * so positions in a drag are also desktop pixels.
 */
#include "platform/ScreenCapture.h"
#include "platform/ScreenCaptureSynthetic.h"
#include "platform/StandardFolders.h"
#include "ui/CaptureScreenWindow.h"

#include <QDir>
#include <QFile>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// The name starts as "unset" so that a cancel, which passes an empty name, can be told from no
// call at all.
class RecordingReceiver : public CaptureImageDelegate
{
public:
    void finishCaptureImage(const QString &name, const QByteArray &data) override
    {
        ++calls;
        this->name = name;
        this->data = data;
    }
    int calls = 0;
    QString name = "unset";
    QByteArray data;
};

// A desktop whose every pixel tells its position, under a selection window that veils it.
class CaptureScreenTest : public ::testing::Test
{
protected:
    CaptureScreenTest()
    {
        QImage desktop(400, 300, QImage::Format_RGB32);
        // Red and green hold x and y modulo 256, and blue separates the columns past 255: x = 44
        // gives red 44 and blue 50, x = 300 gives red 44 and blue 150. A cut shifted by a single
        // pixel therefore compares unequal.
        for (int y = 0; y < desktop.height(); ++y)
            for (int x = 0; x < desktop.width(); ++x)
                desktop.setPixel(x, y, qRgb(x % 256, y % 256, (x / 256) * 100 + 50));
        m_desktop = desktop;
        window.setGeometry(0, 0, 400, 300);
        window.show();
        source = std::make_shared<ScreenCaptureSynthetic>(desktop);
        CapturedWindow veil;
        // The veil carries the real window's id, which ties the synthetic entry to the window
        // doing the cut. Its half-transparent black would darken the picture if the capture did
        // not leave that window out.
        veil.number = uint32_t(window.winId());
        veil.bounds = QRect(0, 0, 400, 300);
        source->addWindow(veil, QColor(0, 0, 0, 128));
        ScreenCapture::setSource(source);
        window.setCaptureDelegate(&receiver);
        window.setUuid("cut-1");

        // The documents folder of the test's own home.
        documents = QDir::tempPath() + "/orvandale-cut-"
                    + QString::number(QCoreApplication::applicationPid());
        // The process id in the path keeps test processes that run side by side out of each
        // other's folder.
        QDir().mkpath(documents);
        const QString config = qEnvironmentVariable("XDG_CONFIG_HOME");
        // user-dirs.dirs is the XDG file that names the user's folders. XDG_CONFIG_HOME has to
        // point at an existing directory before the test starts, as the fixture does not create
        // it.
        QFile dirs(config + "/user-dirs.dirs");
        if (dirs.open(QIODevice::WriteOnly))
            dirs.write("XDG_DOCUMENTS_DIR=\"" + documents.toUtf8() + "\"\n");
    }
    ~CaptureScreenTest() override
    {
        // The source is set on the ScreenCapture class and not on the window, so it would outlive
        // this test and serve the next one.
        ScreenCapture::setSource(nullptr);
        QDir(documents).removeRecursively();
    }

    CaptureScreenView *view() { return window.captureView(); }
    // The move event is built by hand to state the held left button: a move has NoButton as its
    // own button and lists the pressed ones separately. Without a move in between, press and
    // release would be a click at two places and not a drag.
    void drag(QPoint from, QPoint to)
    {
        QTest::mousePress(view(), Qt::LeftButton, {}, from);
        QMouseEvent move(QEvent::MouseMove,
                         QPointF(to),
                         view()->mapToGlobal(QPointF(to)),
                         Qt::NoButton,
                         Qt::LeftButton,
                         Qt::NoModifier);
        QCoreApplication::sendEvent(view(), &move);
        QTest::mouseRelease(view(), Qt::LeftButton, {}, to);
    }

    QImage m_desktop;
    CaptureScreenWindow window;
    std::shared_ptr<ScreenCaptureSynthetic> source;
    RecordingReceiver receiver;
    QString documents;
};

} // namespace

TEST_F(CaptureScreenTest, SelectionStates)
{
    QTest::mouseClick(view(), Qt::LeftButton, {}, QPoint(50, 50));
    EXPECT_EQ(view()->trackingMode(), CaptureScreenView::None) << "a click selects nothing";

    // Dragged up and to the left, the selection still comes out with positive size: corners (150,
    // 120) and (50, 40) give 100 by 80 at (50, 40).
    drag({150, 120}, {50, 40});
    EXPECT_EQ(view()->trackingMode(), CaptureScreenView::Chosen);
    EXPECT_EQ(view()->selectRect(), QRectF(50, 40, 100, 80));
    ASSERT_TRUE(view()->cancelView());
    EXPECT_TRUE(view()->cancelView()->isVisible());

    drag({300, 250}, {350, 280});
    EXPECT_EQ(view()->selectRect(), QRectF(50, 40, 100, 80)) << "outside: needs the back button";

    // A drag that starts inside shifts the selection by the drag's own distance, here (20, 10),
    // and keeps its size.
    drag({80, 60}, {100, 70});
    EXPECT_EQ(view()->selectRect(), QRectF(70, 50, 100, 80)) << "inside: moved";
    EXPECT_EQ(view()->trackingMode(), CaptureScreenView::Chosen);

    view()->cropBack();
    EXPECT_EQ(view()->trackingMode(), CaptureScreenView::None);
    EXPECT_EQ(view()->selectRect(), QRectF());
    drag({10, 10}, {60, 30});
    EXPECT_EQ(view()->selectRect(), QRectF(10, 10, 50, 20));
}

// Dragging each handle of the selection (100, 100, 100, 60) to (50, 40).
TEST_F(CaptureScreenTest, HandlesMoveTheirCornerOrEdge)
{
    // Handles are numbered by rows, 0 to 8. An edge pulled past its opposite swaps places with it:
    // for handle 2 the right edge goes to 50 while the left stays at 100, so the result starts at
    // 50 and is 50 wide; the top goes to 40 with the bottom at 160, so it is 120 high.
    const struct
    {
        int handle;
        QRectF after;
    } cases[] = {
        {0, {50, 40, 150, 120}},  // top-left
        {1, {100, 40, 100, 120}}, // top edge only
        {2, {50, 40, 50, 120}},   // top-right, dragged past the left edge
        {3, {50, 100, 150, 60}},  // left edge only
        {4, {100, 100, 100, 60}}, // centre: nothing
        {5, {50, 100, 50, 60}},   // right edge only, past the left edge
        {6, {50, 40, 150, 60}},   // bottom-left, dragged above the top
        {7, {100, 40, 100, 60}},  // bottom edge only, above the top
        {8, {50, 40, 50, 60}},    // bottom-right
    };
    for (const auto &c : cases) {
        // Needed for each case: with a selection still standing, the next drag would move or
        // resize it, or be ignored, instead of drawing a new one.
        view()->cropBack();
        drag({100, 100}, {200, 160});
        const QPoint handle = view()->handleOrigin(c.handle).toPoint() + QPoint(3, 3);
        EXPECT_EQ(view()->touchedHandle(handle), c.handle);
        drag(handle, {50, 40});
        EXPECT_EQ(view()->selectRect(), c.after) << "handle " << c.handle;
        EXPECT_EQ(view()->trackingMode(), CaptureScreenView::Chosen);
    }
}

TEST_F(CaptureScreenTest, ThePictureIsTheScreenBelowTheWindowCutAtLeftAndTop)
{
    drag({100, 50}, {160, 90});
    view()->sureCrop();
    ASSERT_EQ(receiver.calls, 1);
    EXPECT_EQ(receiver.name, QString("cut-1"));
    QImage png;
    ASSERT_TRUE(png.loadFromData(receiver.data, "PNG"));
    // The cut drops 2 pixels at the left and 4 at the top and leaves right and bottom alone: 60 by
    // 40 at (100, 50) becomes 58 by 36 at (102, 54).
    EXPECT_EQ(png.size(), QSize(58, 36));
    // QImage compares unequal when the formats differ, so the decoded PNG is first brought to the
    // desktop's format.
    EXPECT_EQ(png.convertToFormat(QImage::Format_RGB32), m_desktop.copy(102, 54, 58, 36))
        << "no veil, outline or handles";
    QFile file(documents + "/cut-1.png");
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), receiver.data);
}

// After the 2 columns and 4 rows are taken off, a width of 2 or a height of 4 leaves nothing and
// the delegate is not called; 3 by 5 leaves one pixel, the smallest picture.
TEST_F(CaptureScreenTest, ACutWithNothingLeftGivesNoPicture)
{
    const struct
    {
        QRectF selection;
        bool picture;
    } cases[] = {
        {{100, 100, 2, 50}, false},
        {{100, 100, 50, 4}, false},
        {{100, 100, 3, 5}, true},
    };
    for (const auto &c : cases) {
        receiver.calls = 0;
        window.finishCropImage(c.selection);
        EXPECT_EQ(receiver.calls, c.picture ? 1 : 0)
            << c.selection.width() << "x" << c.selection.height();
    }
    EXPECT_EQ(CaptureScreenWindow::cutRect(QRectF(10, 10, 3, 5)), QRect(12, 14, 1, 1));
}

// Cancelling does call the delegate, once, unlike a cut that fails, which stays silent.
TEST_F(CaptureScreenTest, CancelReportsNoNameAndNoData)
{
    drag({100, 50}, {160, 90});
    view()->cancelCrop();
    EXPECT_EQ(receiver.calls, 1);
    EXPECT_EQ(receiver.name, QString());
    EXPECT_TRUE(receiver.data.isNull());
}

TEST_F(CaptureScreenTest, NoSourceOrANameWithAFolderWritesNothing)
{
    // The name becomes part of the file name, so one that holds a folder is refused whole: no file
    // above the documents folder and no call to the delegate.
    window.setUuid("../escape");
    window.finishCropImage(QRectF(10, 10, 50, 50));
    EXPECT_EQ(receiver.calls, 0);
    EXPECT_FALSE(QFile::exists(QDir(documents).absoluteFilePath("../escape.png")));

    window.setUuid("cut-2");
    // A source is set here, but its desktop is a null image, so there is nothing to cut.
    ScreenCapture::setSource(std::make_shared<ScreenCaptureSynthetic>(QImage()));
    window.finishCropImage(QRectF(10, 10, 50, 50));
    EXPECT_EQ(receiver.calls, 0);
}
