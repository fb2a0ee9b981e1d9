// Every common control, made as the windows make them and shown together offscreen.
#include "platform/ImageCatalogue.h"
#include "testsupport/TestWait.h"
#include "ui/CommonTitleView.h"
#include "ui/CustomButton.h"
#include "ui/CustomFormatTextField.h"
#include "ui/CustomPopOver.h"
#include "ui/CustomScrollView.h"
#include "ui/CustomScroller.h"
#include "ui/CustomSlider.h"
#include "ui/CustomTextField.h"
#include "ui/CustomWindowController.h"
#include "ui/DataConver.h"
#include "ui/DetectionScrollView.h"
#include "ui/GradientView.h"
#include "ui/GuideView.h"
#include "ui/HoverButton.h"
#include "ui/OnlyDoubleValueFormatter.h"
#include "ui/PhotoRemindWindowController.h"
#include "ui/ProgressHUD.h"
#include "ui/StateButton.h"
#include "ui/Stretchable.h"
#include "ui/TitleBar.h"
#include "ui/VerticaCenterFieldCell.h"
#include "ui/VxCircleProgressView.h"

#include <QGridLayout>
#include <QLabel>
#include <QTest>

#include <gtest/gtest.h>

// Builds the controls in one grid, exposes the window, then checks that each control is visible
// and can be painted. The progress display, the two separate windows and the popover are not in
// the grid and get their own checks afterwards.
TEST(GalleryTest, EveryControlShowsOffscreen)
{
    QWidget gallery;
    gallery.setObjectName("Gallery");
    auto *grid = new QGridLayout(&gallery);
    // Its size gives the next free grid cell, and the list is walked again for the visibility
    // checks.
    QList<QWidget *> controls;
    // Four controls go in a row: with 4 already added, the fifth gets row 4 / 4 = 1 and column 4 %
    // 4 = 0. The append must come last, or the cell would be computed from the wrong count. The
    // grid makes each control a child of the gallery, which deletes it.
    auto add = [&](QWidget *control, const QSize &size) {
        control->setMinimumSize(size);
        grid->addWidget(control, int(controls.size()) / 4, int(controls.size()) % 4);
        controls.append(control);
    };

    auto *button = new CustomButton;
    button->setTextString("确定");
    button->setBorderWidth(0);
    button->setTextAlignment(Qt::AlignHCenter);
    button->loadEnableBgColor(DataConver::getColor("2F9AFF"), DataConver::getColor("4F5466"));
    button->setTextEnable(true);
    button->setShadowOffset(QSizeF(1, 1));
    add(button, QSize(96, 30));

    auto *hover = new HoverButton;
    hover->setImage(ImageCatalogue::imageNamed("展开1-默认"));
    hover->setAlternateImage(ImageCatalogue::imageNamed("展开1-选中"));
    add(hover, QSize(30, 30));

    auto *state = new StateButton;
    state->setText("文档");
    add(state, QSize(60, 30));

    auto *slider = new CustomSlider;
    slider->setDoubleValue(0.6);
    add(slider, QSize(120, 20));

    auto *area = new DetectionScrollView;
    area->setVerticalScrollBar(new CustomScroller);
    // Thirty lines of text are far taller than the 80-point area, so there is something to scroll.
    auto *tall = new QLabel(QString("第 1 行\n").repeated(30));
    area->setWidget(tall);
    add(area, QSize(120, 80));

    auto *framed = new CustomScrollView;
    framed->setColor(DataConver::getColor("414551"));
    add(framed, QSize(120, 80));

    auto *link = new CustomTextField;
    AttributedString text("查看 ");
    text.appendLink("帮助", "https://example.org/help");
    link->setAttributedStringValue(text);
    add(link, QSize(120, 20));

    auto *centred = new VerticaCenterFieldCell;
    centred->setText("居中");
    add(centred, QSize(80, 40));

    auto *field = new CustomFormatTextField;
    (new OnlyDoubleValueFormatter(field))->attachTo(field);
    add(field, QSize(100, 28));

    auto *ring = new VxCircleProgressView(QRect(0, 0, 80, 80));
    ring->setBackgroundColor(DataConver::getColor("25262A"));
    ring->setProgressStrokeColor(DataConver::getColor("2F9AFF"));
    ring->setProgress(0.75, false);
    add(ring, QSize(80, 80));

    auto *guide = new GuideView;
    add(guide, GuideView::GuideSize);

    auto *gradient = new GradientView;
    gradient->setEndColor(DataConver::getColor("2F9AFF"));
    add(gradient, QSize(60, 8));

    // The swatch is 30 wide. Its two caps of 10 stay and the middle 10 stretch to 100, which gives
    // 10 + 100 + 10 = 120, the width of the cell asked for below.
    auto *stretched = new QLabel;
    stretched->setPixmap(QPixmap::fromImage(Stretchable::stretchableImageWithLeftCapWidth(
        Stretchable::swatchWithColor(DataConver::getColor("18BC6F"), QSize(30, 10)), 10, 100, 10)));
    add(stretched, QSize(120, 10));

    // The test never calls show() on the gallery itself, so the wait below succeeds only if this
    // call has brought the window up.
    TitleBar::resetTitleBarWithTitle(&gallery, "控件一览");
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&gallery, TestWait::deadlineMs()));
    // Created once the window is exposed and left out of the list, so it is checked by name before
    // it is hidden.
    auto *hud = ProgressHUD::HUDWithParentViewMessageRemindMessage(&gallery, "正在加载", "请稍候");

    for (QWidget *control : controls) {
        // isVisible() also needs every ancestor to be shown, so this covers the gallery too. The
        // class name tells which control failed.
        EXPECT_TRUE(control->isVisible()) << control->metaObject()->className();
        // grab() renders the control into a pixmap, which runs its painting code even offscreen.
        EXPECT_FALSE(control->grab().isNull()) << control->metaObject()->className();
    }
    EXPECT_TRUE(hud->isVisible());
    EXPECT_FALSE(gallery.grab().isNull());
    hud->hideProgressHUD();

    // These windows live on the stack and are declared after the gallery, so they are destroyed
    // before it.
    CustomWindowController tip("CustomWindowController", "这是一条提示");
    tip.showWindow();
    // Visibility is set by showing the window, so no wait for exposure is needed here.
    EXPECT_TRUE(tip.isVisible());
    PhotoRemindWindowController photo("PhotoRemindWindowController");
    photo.showWindow();
    EXPECT_TRUE(photo.isVisible());

    CustomPopOver popover;
    popover.setContentViewController(new QLabel("弹出"));
    popover.setContentViewColor(DataConver::getColor("383B42"));
    // The popover is anchored to a single point-sized rectangle in the gallery's coordinates, at
    // its bottom edge.
    popover.showRelativeToRect(QRect(10, 10, 1, 1), &gallery, Qt::BottomEdge);
    EXPECT_TRUE(popover.isVisible());
    EXPECT_FALSE(popover.grab().isNull());
}
