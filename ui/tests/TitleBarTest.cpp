/*
 * Puts title strips on real windows and checks their geometry, colours, buttons and dragging. Each
 * test hands a window to TitleBar, which removes the frame, adds a 30-high strip as a child, makes
 * the window taller by the same 30 and shows it. The returned strip holds the title label, while
 * the close and minimise buttons sit in a separate accessory widget that the tests look up among
 * the window's children. Expected label widths are measured with the title font, because they
 * depend on the fonts installed.
 */
#include "platform/FontMapping.h"
#include "ui/CommonTitleBarViewController.h"
#include "ui/CommonTitleView.h"
#include "ui/TitleBar.h"
#include "ui/TitleBarColors.h"

#include <QApplication>
#include <QMouseEvent>
#include <QSignalSpy>
#include <QTest>

#include <cmath>

#include <gtest/gtest.h>

namespace {

// A 400 x 200 window, the starting size behind the numbers in the tests. Unlike the plain QWidget
// in PlainWindowsAlsoMinimise, it gets no minimise button.
struct Dialog
{
    Dialog() { window.resize(400, 200); }
    QWidget window{nullptr, Qt::Tool | Qt::WindowStaysOnTopHint};
};

// A move names no button as its cause, only the buttons held during it. The global point is worked
// out from where the widget is at the time of the call, which matters once a drag has moved the
// window.
void sendMouse(QWidget *widget, QEvent::Type type, QPoint local, Qt::MouseButtons buttons)
{
    const QPointF global = widget->mapToGlobal(QPointF(local));
    QMouseEvent event(type,
                      QPointF(local),
                      global,
                      type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton,
                      buttons,
                      Qt::NoModifier);
    QApplication::sendEvent(widget, &event);
}

} // namespace

TEST(TitleBarTest, PlainTitleIsCentredWhiteOnADarkStripAcrossTheTop)
{
    Dialog d;
    CommonTitleView *strip = TitleBar::resetTitleBarWithTitle(&d.window, "版本与更新");
    ASSERT_NE(strip, nullptr);
    EXPECT_EQ(strip->parentWidget(), &d.window);
    EXPECT_EQ(strip->geometry(), QRect(0, 0, 400, 30));

    QLabel *label = strip->titleLabel();
    EXPECT_EQ(label->text(), "版本与更新");
    EXPECT_EQ(label->textFormat(), Qt::PlainText);
    EXPECT_EQ(label->palette().color(QPalette::WindowText), QColor(Qt::white));
    EXPECT_EQ(label->palette().color(QPalette::Window), TitleBarColors::windowBackground());
    EXPECT_EQ(label->font().family(), FontMapping::family("PingFang SC"));
    EXPECT_EQ(label->font().pixelSize(), 12);
    // The label takes the text width rounded up to a whole pixel. When 400 - w is odd, x is half a
    // pixel off the exact centre, which the tolerance below allows.
    const int w
        = int(std::ceil(CommonTitleView::getTextWidth("版本与更新", CommonTitleView::titleFont())));
    EXPECT_EQ(label->width(), w);
    EXPECT_NEAR(label->x(), (400 - w) / 2.0, 0.5);
    // (30 - 16) / 2 + 2 above the strip's bottom edge.
    EXPECT_EQ(label->geometry(), QRect(label->x(), 5, w, 16));

    EXPECT_EQ(d.window.palette().color(QPalette::Window), TitleBarColors::windowBackground());
    EXPECT_TRUE(d.window.windowFlags().testFlag(Qt::FramelessWindowHint));
    // The call shows the window and brings it to the front.
    EXPECT_TRUE(d.window.isVisible());
    // The content keeps its size below the strip.
    EXPECT_EQ(d.window.contentsMargins().top(), 30);
    EXPECT_EQ(d.window.height(), 230);
}

TEST(TitleBarTest, CloseButtonSitsAboveTheStripAndClosesTheWindow)
{
    Dialog d;
    CommonTitleView *strip = TitleBar::resetTitleBarWithTitle(&d.window, "提示");
    auto *accessory = d.window.findChild<CommonTitleBarViewController *>();
    ASSERT_NE(accessory, nullptr);
    EXPECT_EQ(accessory->geometry().top(), 0);
    // QRect::right() is the last column inside the rectangle, so flush with the edge means width -
    // 1.
    EXPECT_EQ(accessory->geometry().right(), d.window.width() - 1);
    // A dialog has no minimise button; the close button is the topmost widget at its place.
    EXPECT_EQ(accessory->minimizeButton(), nullptr);
    const QPoint closeCentre
        = accessory->closeButton()->mapTo(&d.window, accessory->closeButton()->rect().center());
    // childAt() returns the topmost child at the point. The strip covers this point too, so a
    // strip stacked above the accessory would be returned here and would take the click.
    EXPECT_EQ(d.window.childAt(closeCentre), accessory->closeButton());
    EXPECT_TRUE(strip->geometry().contains(closeCentre));

    QTest::mouseClick(accessory->closeButton(), Qt::LeftButton);
    EXPECT_FALSE(d.window.isVisible());
}

TEST(TitleBarTest, PlainWindowsAlsoMinimise)
{
    QWidget window;
    window.resize(300, 100);
    TitleBar::resetTitleBarWithTitle(&window, "课堂");
    auto *accessory = window.findChild<CommonTitleBarViewController *>();
    ASSERT_NE(accessory, nullptr);
    EXPECT_NE(accessory->minimizeButton(), nullptr);
}

TEST(TitleBarTest, StripFollowsTheWidthAndTheTitleStaysUntilSetAgain)
{
    Dialog d;
    CommonTitleView *strip = TitleBar::resetTitleBarWithTitle(&d.window, "优选网络");
    const QRect before = strip->titleLabel()->geometry();
    d.window.resize(600, d.window.height());
    EXPECT_EQ(strip->geometry(), QRect(0, 0, 600, 30));
    // Resizing leaves the label where it was; setting the title again, even to the same text,
    // centres it in the new width: 600 / 2 = 300.
    EXPECT_EQ(strip->titleLabel()->geometry(), before);
    auto *accessory = d.window.findChild<CommonTitleBarViewController *>();
    EXPECT_EQ(accessory->geometry().right(), 599);

    strip->setTitleLabelString("优选网络");
    EXPECT_NEAR(strip->titleLabel()->geometry().center().x(), 300, 1);
}

TEST(TitleBarTest, AnythingButTextLeavesTheTitleEmptyAndStylesAllTheSame)
{
    for (const QVariant &title : {QVariant(42), QVariant()}) {
        Dialog d;
        CommonTitleView *strip = TitleBar::resetTitleBarWithString(&d.window, title);
        ASSERT_NE(strip, nullptr);
        EXPECT_TRUE(strip->titleLabel()->text().isEmpty());
        EXPECT_TRUE(d.window.isVisible());
        EXPECT_TRUE(d.window.windowFlags().testFlag(Qt::FramelessWindowHint));
        EXPECT_EQ(strip->geometry(), QRect(0, 0, 400, 30));
    }
}

TEST(TitleBarTest, SecondCallReplacesTheStrip)
{
    Dialog d;
    TitleBar::resetTitleBarWithTitle(&d.window, "第一");
    CommonTitleView *second = TitleBar::resetTitleBarWithTitle(&d.window, "第二");
    // Carries out pending deleteLater() calls at once, as no event loop runs here; a replaced
    // strip still waiting for deletion would be counted by findChildren() below.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

    const auto strips = d.window.findChildren<CommonTitleView *>();
    ASSERT_EQ(strips.size(), 1);
    EXPECT_EQ(strips.first(), second);
    EXPECT_EQ(second->titleLabel()->text(), "第二");
    EXPECT_EQ(d.window.findChildren<CommonTitleBarViewController *>().size(), 1);
    // The window made room for the strip once.
    EXPECT_EQ(d.window.contentsMargins().top(), 30);
    // 230 and not 260: the second call adds no further 30.
    EXPECT_EQ(d.window.height(), 230);
    d.window.resize(500, 230);
    EXPECT_EQ(second->width(), 500);
}

TEST(TitleBarTest, AttributedTitleIsCentredByItsOwnWidthAndNeverMarkup)
{
    Dialog d;
    AttributedString title;
    title.append("答题卡", QColor(169, 173, 179), CommonTitleView::titleFont());
    title.append("  <b>00:00:01</b>  ");
    CommonTitleView *strip
        = TitleBar::resetTitleBarWithString(&d.window, QVariant::fromValue(title));
    QLabel *label = strip->titleLabel();
    const int w = int(std::ceil(title.width(CommonTitleView::titleFont())));
    EXPECT_EQ(label->width(), w);
    EXPECT_NEAR(label->x(), (400 - w) / 2.0, 0.5);
    // y and height keep the strip's first placement.
    EXPECT_EQ(label->y(), 7);
    // The 7 above is (30 - 16) / 2, without the 2 pixels that place a plain title at 5.
    EXPECT_EQ(label->height(), 16);
    // This label holds markup, so the typed tag must arrive as entities to be shown as text.
    EXPECT_TRUE(label->text().contains("&lt;b&gt;"));
    EXPECT_FALSE(label->text().contains("<b>"));
}

TEST(TitleBarTest, PlainTitleWithMarkupShowsItLiterally)
{
    Dialog d;
    CommonTitleView *strip = TitleBar::resetTitleBarWithTitle(&d.window, "<b>课堂</b>");
    EXPECT_EQ(strip->titleLabel()->textFormat(), Qt::PlainText);
    EXPECT_EQ(strip->titleLabel()->text(), "<b>课堂</b>");
}

TEST(TitleBarTest, DraggingTheStripMovesTheWindow)
{
    Dialog d;
    CommonTitleView *strip = TitleBar::resetTitleBarWithTitle(&d.window, "提示");
    const QPoint start = d.window.pos();
    sendMouse(strip, QEvent::MouseButtonPress, QPoint(100, 15), Qt::LeftButton);
    sendMouse(strip, QEvent::MouseMove, QPoint(150, 40), Qt::LeftButton);
    // The window has moved by now, so this local point maps (50, 25) beyond the last move. The
    // position checked below holds only if a release does not move the window.
    sendMouse(strip, QEvent::MouseButtonRelease, QPoint(150, 40), Qt::NoButton);
    EXPECT_EQ(d.window.pos(), start + QPoint(50, 25));
}

// A window shown before it takes its strip loses its frame where it stands: it is never hidden
// and mapped anew, which a window manager busy with the first map can take for a withdrawal.
TEST(TitleBarTest, AShownWindowTakesItsStripWithoutBeingHidden)
{
    Dialog d;
    d.window.show();
    ASSERT_TRUE(d.window.windowHandle());
    int hidden = 0;
    struct HideCounter : QObject
    {
        int &count;
        explicit HideCounter(int &c)
            : count(c)
        {}
        bool eventFilter(QObject *, QEvent *event) override
        {
            count += event->type() == QEvent::Hide ? 1 : 0;
            // False lets the event go on to the window; the filter only counts.
            return false;
        }
    } counter(hidden);
    // Installed after show() and before the strip is set, so the count starts with what that call
    // does.
    d.window.installEventFilter(&counter);
    TitleBar::resetTitleBarWithTitle(&d.window, "桌面共享");
    EXPECT_EQ(hidden, 0);
    EXPECT_TRUE(d.window.isVisible());
    EXPECT_TRUE(d.window.windowFlags().testFlag(Qt::FramelessWindowHint));
    // The native window has flags of its own, so both it and the widget are checked.
    EXPECT_TRUE(d.window.windowHandle()->flags().testFlag(Qt::FramelessWindowHint));
    EXPECT_EQ(d.window.contentsMargins().top(), 30);
}
