#include "testsupport/TestWait.h"
#include "ui/Toast.h"

#include <QTimer>
#include <QWidget>

#include <gtest/gtest.h>

TEST(ToastTest, ShowsPlainTextNarrowAndGoesAfterItsTime)
{
    QWidget window;
    window.resize(800, 600);
    Toast toast;
    const QString text
        = QString::fromUtf8("替换失败，该用户已离开课堂 <b>not bold</b> and a longer "
                            "line that has to wrap inside the plate");
    toast.showText(text, &window);
    EXPECT_TRUE(toast.isVisible());
    EXPECT_EQ(toast.text(), text);
    EXPECT_LE(toast.width(), Toast::MaximumWidth);
    EXPECT_EQ(toast.hideTimer()->interval(), 2000);
    EXPECT_TRUE(toast.hideTimer()->isActive());

    // A second text replaces the first and starts the time again.
    toast.showText("again", &window);
    EXPECT_EQ(toast.text(), "again");

    // Its time runs out at once.
    toast.hideTimer()->start(0);
    EXPECT_TRUE(TestWait::until([&] { return toast.isHidden(); }));
}
