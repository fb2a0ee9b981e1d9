#include "documents/DocOpenGLView.h"
#include "frameworks/libPramoxOSX/include/DocRecords.h"
#include "frameworks/libPramoxOSX/src/SwfPage.h"
#include "frameworks/libQuellumSwf/include/QuellumSwfPlayer.h"
#include "testsupport/TestWait.h"

#include <QBuffer>
#include <QPainter>
#include <QPixmap>
#include <QScreen>
#include <QTest>

#include <gtest/gtest.h>

// The real page player drawing the page into the page view's picture, and on to the screen.
TEST(SwfPagePlayerGLTest, ThePlayerDrawsTheServicesPageIntoTheViewsContext)
{
    QImage picture(160, 90, QImage::Format_RGB32);
    picture.fill(QColor(30, 200, 40));
    {
        QPainter painter(&picture);
        painter.fillRect(0, 0, 80, 90, QColor(220, 30, 30));
    }
    QByteArray jpeg;
    QBuffer buffer(&jpeg);
    buffer.open(QIODevice::WriteOnly);
    picture.save(&buffer, "JPEG", 95);
    RtPage page;
    page.m_pageId = 1;
    page.m_swf = pramox::swfPage(
        std::string_view(jpeg.constData(), size_t(jpeg.size())), 160, 90, 160, 90);

    auto *player = new QuellumSwfPlayer;
    SwfPlayerManager manager{std::unique_ptr<SwfPlayerBase>(player)};
    QWidget window;
    window.resize(160, 120);
    auto *view = new DocOpenGLView(&window, &manager);
    view->setGeometry(0, 0, 160, 120);
    view->openSwfFile(&page, 0);
    view->changeDocScale(QRectF(0, 0, 160, 120));
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window, TestWait::deadlineMs()));
    // The exposed view's first draw asks for the page's bitmap, decoded on a worker thread; once it
    // arrived the window on screen shows the picture.
    ASSERT_TRUE(TestWait::until([player] { return player->decodedBitmapBytes() > 0; }));
    EXPECT_TRUE(TestWait::until([&window] {
        const QImage shown = window.screen()->grabWindow(window.winId()).toImage();
        return shown.width() > 40 && shown.height() > 60 && QColor(shown.pixel(40, 60)).red() > 180
               && QColor(shown.pixel(40, 60)).green() < 80;
    }));

    const QImage image = window.screen()
                             ->grabWindow(window.winId())
                             .toImage()
                             .convertToFormat(QImage::Format_RGB32);
    ASSERT_GE(image.width(), 160);
    ASSERT_GE(image.height(), 120);
    const auto near = [](QColor a, QColor b) {
        return std::abs(a.red() - b.red()) < 24 && std::abs(a.green() - b.green()) < 24
               && std::abs(a.blue() - b.blue()) < 24;
    };
    // The page fills the width, 90 high in the middle; the background colour above and below.
    EXPECT_TRUE(near(image.pixel(40, 60), QColor(220, 30, 30)));
    EXPECT_TRUE(near(image.pixel(120, 60), QColor(30, 200, 40)));
    EXPECT_EQ(QColor(image.pixel(80, 8)), QColor(37, 42, 51));
    EXPECT_EQ(QColor(image.pixel(0, 60)), QColor(57, 59, 64)); // the view's border
}
