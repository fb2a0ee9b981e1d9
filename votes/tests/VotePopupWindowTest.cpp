#include "votes/VotePopupWindow.h"

#include <gtest/gtest.h>

namespace {

// Counts the requests and, when told to, hides the window as an owner would.
struct PopupCloser : closeVoteWindowDelegate
{
    VotePopupWindow *window = nullptr;
    bool hides = false;
    int requests = 0;
    void closePopVoteWindow() override
    {
        ++requests;
        if (hides)
            window->hide();
    }
};

} // namespace

TEST(VotePopupWindowTest, TheWindowCarriesItsViewAtThePoint)
{
    auto *view = new QWidget;
    view->resize(240, 120);
    VotePopupWindow window(view, QPoint(300, 200));
    EXPECT_EQ(window.contentView(), view);
    EXPECT_EQ(view->parentWidget(), &window);
    EXPECT_EQ(window.geometry(), QRect(300, 200, 240, 120));
    EXPECT_TRUE(window.windowFlags().testFlag(Qt::WindowCloseButtonHint));
    EXPECT_FALSE(window.testAttribute(Qt::WA_DeleteOnClose));
}

TEST(VotePopupWindowTest, ClosingOnlyTellsTheDelegate)
{
    auto *view = new QWidget;
    view->resize(100, 80);
    VotePopupWindow window(view, QPoint(10, 10));
    window.show();

    // Without a delegate the window stays on screen, whichever way it is asked to close.
    window.close();
    EXPECT_TRUE(window.isVisible());
    EXPECT_FALSE(static_cast<QWidget &>(window).close());
    EXPECT_TRUE(window.isVisible());

    // A delegate is told once per request; the window goes only when the delegate hides it.
    PopupCloser closer;
    closer.window = &window;
    window.setCloseDelegate(&closer);
    window.close();
    EXPECT_EQ(closer.requests, 1);
    EXPECT_TRUE(window.isVisible());
    closer.hides = true;
    static_cast<QWidget &>(window).close();
    EXPECT_EQ(closer.requests, 2);
    EXPECT_FALSE(window.isVisible());
    window.setCloseDelegate(nullptr);
}
