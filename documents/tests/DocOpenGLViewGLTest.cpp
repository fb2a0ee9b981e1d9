#include "documents/DocOpenGLView.h"
#include "documents/tests/RecordingSwfPlayer.h"
#include "frameworks/libPramoxOSX/include/DocRecords.h"
#include "testsupport/TestWait.h"

#include <QTest>

#include <gtest/gtest.h>

namespace {

QImage drawn(DocOpenGLView &view)
{
    return view.surface() ? view.surface()->grabFramebuffer().convertToFormat(QImage::Format_RGB32)
                          : QImage();
}

} // namespace

TEST(DocOpenGLViewGLTest, WithoutAPlayerThePageIsBackgroundInsideTheBorder)
{
    SwfPlayerManager manager(nullptr);
    QWidget window;
    window.resize(40, 30);
    auto *view = new DocOpenGLView(&window, &manager);
    view->setGeometry(0, 0, 40, 30);
    RtPage page;
    page.m_swf = "FWS";
    view->openSwfFile(&page, 0);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window, TestWait::deadlineMs()));
    ASSERT_TRUE(view->surface()) << "no OpenGL under this display";

    const QImage image = drawn(*view);
    ASSERT_EQ(image.size(), QSize(40, 30));
    EXPECT_EQ(QColor(image.pixel(20, 15)), QColor(37, 42, 51));
    EXPECT_EQ(QColor(image.pixel(0, 15)), QColor(57, 59, 64));
    EXPECT_EQ(QColor(image.pixel(20, 29)), QColor(57, 59, 64));
}

TEST(DocOpenGLViewGLTest, ThePlayerDrawsIntoTheViewsContextUnderTheBorder)
{
    auto *player = new RecordingSwfPlayer;
    SwfPlayerManager manager{std::unique_ptr<SwfPlayerBase>(player)};
    QWidget window;
    window.resize(40, 30);
    auto *view = new DocOpenGLView(&window, &manager);
    view->setGeometry(0, 0, 40, 30);
    RtPage page;
    page.m_swf = "FWS";
    view->openSwfFile(&page, 0);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window, TestWait::deadlineMs()));

    const QImage image = drawn(*view);
    EXPECT_EQ(QColor(image.pixel(20, 15)), QColor(0, 255, 0));
    EXPECT_EQ(QColor(image.pixel(39, 15)), QColor(57, 59, 64));
    const std::vector<std::string> backgrounds = player->matching("background");
    ASSERT_FALSE(backgrounds.empty());
    for (const std::string &call : backgrounds)
        EXPECT_EQ(call, "background 37 42 51");
}
