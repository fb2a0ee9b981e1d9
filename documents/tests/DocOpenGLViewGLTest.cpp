/*
 * Checks the page view in a real window: the colours it puts on the screen without a player, and
 * which widgets a page change repaints. One test reads pixels back from the screen; the other
 * collects paint regions through an event filter and sets them beside the view's own count of page
 * draws. Both wait for the window to be exposed first and then poll up to a deadline, because
 * painting happens in the event loop.
 */
#include "documents/DocOpenGLView.h"
#include "documents/tests/RecordingSwfPlayer.h"
#include "frameworks/libPramoxOSX/include/DocRecords.h"
#include "testsupport/TestWait.h"

#include <QOpenGLWidget>
#include <QPaintEvent>
#include <QScreen>
#include <QTest>
#include <QWindow>

#include <gtest/gtest.h>

namespace {

QImage shownOnScreen(QWidget &window)
{
    return window.screen()
        ->grabWindow(window.winId())
        .toImage()
        .convertToFormat(QImage::Format_RGB32);
}

// The region the widgets of a window were asked to paint, in the window's coordinates.
class PageRepaints : public QObject
{
public:
    explicit PageRepaints(QWidget *window)
        : m_window(window)
    {
        window->installEventFilter(this);
        // findChildren() goes down through all levels but sees only widgets that exist now, so the
        // watcher has to be made after the window's children.
        for (QWidget *child : window->findChildren<QWidget *>())
            child->installEventFilter(this);
    }
    QRegion area() const { return m_area; }

protected:
    bool eventFilter(QObject *object, QEvent *event) override
    {
        if (event->type() == QEvent::Paint) {
            auto *widget = static_cast<QWidget *>(object);
            // A paint region is in the widget's own coordinates: a full paint of a 160 by 90 view
            // at (20, 20) is added as (20, 20, 160, 90).
            m_area += static_cast<QPaintEvent *>(event)->region().translated(
                widget->mapTo(m_window, QPoint(0, 0)));
        }
        // Returning true would swallow the paint, and the widget would not draw.
        return false;
    }

private:
    QWidget *m_window;
    QRegion m_area;
};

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

    EXPECT_TRUE(TestWait::until([&] {
        const QImage image = shownOnScreen(window);
        // The size is compared first, so no pixel is read from an empty or smaller image.
        return image.size() == QSize(40, 30) && QColor(image.pixel(20, 15)) == QColor(37, 42, 51)
               && QColor(image.pixel(0, 15)) == QColor(57, 59, 64)
               && QColor(image.pixel(20, 29)) == QColor(57, 59, 64);
    }));
}

// The page view leaves its window a raster one, and a page change repaints the view alone: the
// rest of the room is not drawn again for it, nor the page for a change elsewhere.
TEST(DocOpenGLViewGLTest, APageChangeRepaintsOnlyThePageViewOfARasterWindow)
{
    auto *player = new RecordingSwfPlayer;
    SwfPlayerManager manager{std::unique_ptr<SwfPlayerBase>(player)};
    QWidget window;
    window.resize(300, 200);
    auto *view = new DocOpenGLView(&window, &manager);
    view->setGeometry(20, 20, 160, 90);
    auto *other = new QWidget(&window);
    other->setGeometry(200, 150, 50, 20);
    RtPage page;
    page.m_swf = "FWS";
    view->openSwfFile(&page, 0);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window, TestWait::deadlineMs()));
    QCoreApplication::processEvents();

    EXPECT_TRUE(window.findChildren<QOpenGLWidget *>().isEmpty());
    ASSERT_TRUE(window.windowHandle());
    EXPECT_EQ(window.windowHandle()->surfaceType(), QSurface::RasterSurface);

    // Taken once the first paints are through, so the count below grows only by the repaint asked
    // for here.
    const int64_t drawsBefore = view->pageDraws();
    PageRepaints repaints(&window);
    view->NeedDraw();
    ASSERT_TRUE(TestWait::until([&] { return !repaints.area().isEmpty(); }));
    // A further round lets late paints in, so that an extra widget drawn would show in the region.
    QCoreApplication::processEvents();
    EXPECT_EQ(repaints.area(), QRegion(view->geometry()));
    EXPECT_EQ(view->pageDraws(), drawsBefore + 1);

    other->update();
    ASSERT_TRUE(TestWait::until([&] { return repaints.area().contains(other->geometry()); }));
    QCoreApplication::processEvents();
    EXPECT_EQ(view->pageDraws(), drawsBefore + 1) << "a change elsewhere does not draw the page";
    const std::vector<std::string> backgrounds = player->matching("background");
    ASSERT_FALSE(backgrounds.empty());
    for (const std::string &call : backgrounds)
        EXPECT_EQ(call, "background 37 42 51");
}
