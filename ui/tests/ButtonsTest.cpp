/*
 * Checks how HoverButton and StateButton swap their picture, report to a delegate and recolour
 * their title as the mouse acts on them. Solid gray stands for the normal picture and solid blue
 * for the alternate one, so comparing image() with either tells which is showing. Mouse events are
 * synthetic and reach the button directly, which keeps the results independent of the real
 * pointer.
 */
#include "ui/DataConver.h"
#include "ui/HoverButton.h"
#include "ui/StateButton.h"

#include <QApplication>
#include <QEnterEvent>
#include <QTest>

#include <memory>
#include <vector>

#include <gtest/gtest.h>

namespace {

QPixmap solid(const QColor &color)
{
    QPixmap pixmap(16, 16);
    pixmap.fill(color);
    return pixmap;
}

// QPixmap has no comparison of its contents, so both are turned into QImage, whose operator==
// compares the pixels.
bool same(const QPixmap &a, const QPixmap &b)
{
    return a.toImage() == b.toImage();
}

// sendEvent delivers before it returns, so the button's new state can be checked on the next line
// without running the event loop.
void enter(QWidget *widget)
{
    QEnterEvent event(QPointF(2, 2), QPointF(2, 2), widget->mapToGlobal(QPointF(2, 2)));
    QApplication::sendEvent(widget, &event);
}

void leave(QWidget *widget)
{
    QEvent event(QEvent::Leave);
    QApplication::sendEvent(widget, &event);
}

// Keeps the calls in the order they came, each with its tag, so that one comparison covers order,
// number and sender.
struct Recorder : HoverButtonDalegate
{
    void hoverButtonmouseDown(qint64 tag) override { events.push_back({"down", tag}); }
    void hoverButtonmouseUp(qint64 tag) override { events.push_back({"up", tag}); }
    std::vector<std::pair<std::string, qint64>> events;
};

// The plain Recorder is no QObject. The test of a destroyed delegate uses this one, which is.
struct ObjectRecorder
    : QObject
    , Recorder
{};

} // namespace

TEST(HoverButtonTest, PressAndReleaseGoToTheDelegateWithTheTagAndNoClick)
{
    HoverButton button;
    button.resize(20, 20);
    button.setImage(solid(Qt::gray));
    button.setAlternateImage(solid(Qt::blue));
    button.setTag(7);
    Recorder recorder;
    button.setDelegate(&recorder);
    int clicks = 0;
    QObject::connect(&button, &QAbstractButton::clicked, [&] { ++clicks; });
    button.show();

    QTest::mousePress(&button, Qt::LeftButton);
    EXPECT_TRUE(same(button.image(), solid(Qt::blue)));
    QTest::mouseRelease(&button, Qt::LeftButton);
    EXPECT_TRUE(same(button.image(), solid(Qt::gray)));

    // ASSERT rather than EXPECT: the two lines below index the vector and must not run when an
    // event is missing.
    ASSERT_EQ(recorder.events.size(), 2u);
    EXPECT_EQ(recorder.events[0], std::make_pair(std::string("down"), qint64(7)));
    EXPECT_EQ(recorder.events[1], std::make_pair(std::string("up"), qint64(7)));
    // A full press and release over the button still emits no clicked signal; the delegate is the
    // only one told.
    EXPECT_EQ(clicks, 0);
}

TEST(HoverButtonTest, DisabledButtonIsSilent)
{
    HoverButton button;
    button.resize(20, 20);
    button.setImage(solid(Qt::gray));
    button.setAlternateImage(solid(Qt::blue));
    // Hover pictures are switched on so that the gray picture seen after enter is due to the
    // disabled state and not to the switch being off.
    button.setMoveIsshowAltImage(true);
    Recorder recorder;
    button.setDelegate(&recorder);
    button.setEnabled(false);
    button.show();

    enter(&button);
    EXPECT_TRUE(same(button.image(), solid(Qt::gray)));
    QTest::mouseClick(&button, Qt::LeftButton);
    // Even a press delivered straight to the handler does nothing while disabled.
    QMouseEvent press(QEvent::MouseButtonPress,
                      QPointF(5, 5),
                      button.mapToGlobal(QPointF(5, 5)),
                      Qt::LeftButton,
                      Qt::LeftButton,
                      Qt::NoModifier);
    QApplication::sendEvent(&button, &press);
    leave(&button);
    EXPECT_TRUE(recorder.events.empty());
    EXPECT_TRUE(same(button.image(), solid(Qt::gray)));
}

// The first half shows that the hover picture is off by default: an alternate picture alone
// changes nothing on enter.
TEST(HoverButtonTest, HoverShowsTheAlternatePictureWhenAsked)
{
    HoverButton button;
    button.setImage(solid(Qt::gray));
    button.setAlternateImage(solid(Qt::blue));
    enter(&button);
    EXPECT_TRUE(same(button.image(), solid(Qt::gray)));

    button.setMoveIsshowAltImage(true);
    enter(&button);
    EXPECT_TRUE(same(button.image(), solid(Qt::blue)));
    // While the alternate picture shows, imageTmp holds the normal one, which is back in image()
    // after the leave.
    EXPECT_TRUE(same(button.imageTmp(), solid(Qt::gray)));
    leave(&button);
    EXPECT_TRUE(same(button.image(), solid(Qt::gray)));
}

TEST(HoverButtonTest, DelegateThatIsGoneIsNotCalled)
{
    HoverButton button;
    button.resize(20, 20);
    auto recorder = std::make_unique<ObjectRecorder>();
    button.setDelegate(recorder.get());
    EXPECT_EQ(button.delegate(), recorder.get());
    // Nobody calls setDelegate(nullptr) here; the button has to notice the destruction by itself.
    recorder.reset();
    EXPECT_EQ(button.delegate(), nullptr);
    button.show();
    QTest::mouseClick(&button, Qt::LeftButton); // must not reach the destroyed receiver
}

// No picture is set at all, so the title colour must not hang on having an alternate one. The
// colour after leave is a fixed one, not the colour the button had before.
TEST(StateButtonTest, TitleColourFollowsTheMouseEvenWithoutAnAlternatePicture)
{
    StateButton button;
    button.setText("文档");
    enter(&button);
    EXPECT_EQ(button.palette().color(QPalette::ButtonText), DataConver::getColor("2F9AFF"));
    leave(&button);
    EXPECT_EQ(button.palette().color(QPalette::ButtonText), DataConver::getColor("787B80"));
}

TEST(StateButtonTest, AlternatePictureShowsOnlyWhileEnabled)
{
    StateButton button;
    button.setImage(solid(Qt::gray));
    button.setAlternateImage(solid(Qt::blue));
    enter(&button);
    EXPECT_TRUE(same(button.image(), solid(Qt::blue)));
    leave(&button);
    EXPECT_TRUE(same(button.image(), solid(Qt::gray)));

    // Disabling stops only the picture change. The title colour keeps following the mouse, so the
    // two must stay separate in the enter and leave handling.
    button.setEnabled(false);
    enter(&button);
    EXPECT_TRUE(same(button.image(), solid(Qt::gray)));
    EXPECT_EQ(button.palette().color(QPalette::ButtonText), DataConver::getColor("2F9AFF"));
    leave(&button);
    EXPECT_TRUE(same(button.image(), solid(Qt::gray)));
    EXPECT_EQ(button.palette().color(QPalette::ButtonText), DataConver::getColor("787B80"));
}
