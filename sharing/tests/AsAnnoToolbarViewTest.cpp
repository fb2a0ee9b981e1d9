/*
 * Clicks the buttons of the bar and the pop-up and compares the pictures they show with the state
 * of the tool bar object behind them. Both views are given the same AsAnnoToolbar, so a choice
 * made in the pop-up has to appear on the bar too. The tool bar is built before its views in each
 * test and so outlives them.
 */
#include "sharing/AsAnnoToolbar.h"
#include "sharing/AsAnnoToolbarView.h"
#include "ui/PictureButton.h"

#include <QFontMetrics>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// Asks for the name of the picture, which spares the tests a comparison of pixels.
QString shown(const PictureButton *button)
{
    return AsAnnoToolbarView::imageName(button);
}

} // namespace

TEST(AsAnnoToolbarViewTest, BarButtonsRunTheirActionsAndShowTheSlots)
{
    AsAnnoToolbar toolbar;
    AsAnnoToolbarView bar(&toolbar);
    QSignalSpy stage(&bar, &AsAnnoToolbarView::stageCollapseClicked);
    QSignalSpy stop(&bar, &AsAnnoToolbarView::stopClicked);
    QSignalSpy chat(&toolbar, &AsAnnoToolbar::chatRequested);

    EXPECT_EQ(shown(bar.penButton()), QString("自由笔-默认"));
    // The slots stand in one row without gaps, so slot 5 starts at five button widths.
    EXPECT_EQ(bar.operButton(5)->geometry().topLeft(),
              QPoint(5 * AsAnnoToolbarView::ButtonSize, 0));
    QTest::mouseClick(bar.penButton(), Qt::LeftButton);
    EXPECT_EQ(toolbar.toolbarKind(), QString("annoPen"));
    EXPECT_EQ(shown(bar.penButton()), QString("自由笔-选中"));

    QTest::mouseClick(bar.operButton(AsAnnoToolbar::EraserSlot), Qt::LeftButton);
    EXPECT_EQ(shown(bar.operButton(AsAnnoToolbar::EraserSlot)), QString("橡皮-选中"));
    EXPECT_EQ(shown(bar.penButton()), QString("自由笔-默认"));

    QTest::mouseClick(bar.operButton(AsAnnoToolbar::ChatSlot), Qt::LeftButton);
    QTest::mouseClick(bar.operButton(AsAnnoToolbar::StageSlot), Qt::LeftButton);
    QTest::mouseClick(bar.stopButton(), Qt::LeftButton);
    EXPECT_EQ(chat.count(), 1);
    EXPECT_EQ(stage.count(), 1);
    EXPECT_EQ(stop.count(), 1);
    EXPECT_EQ(toolbar.toolbarKind(), QString("annoClean")) << "stage and stop leave the tool";
    // The bar is not shown in this test, so isVisible would be false for its children anyway;
    // isHidden tells whether the button itself was hidden.
    EXPECT_TRUE(bar.pointButton()->isHidden());
}

// The stop button's title stands whole beside its picture, and the bar holds all of the button.
TEST(AsAnnoToolbarViewTest, TheStopTitleFitsBesideItsPictureWithinTheBar)
{
    AsAnnoToolbar toolbar;
    AsAnnoToolbarView bar(&toolbar);
    const PictureButton *stop = bar.stopButton();
    EXPECT_EQ(stop->text(), QString("结束共享"));
    const int title = QFontMetrics(stop->font()).horizontalAdvance(stop->text());
    // The picture is counted as a square as wide as the button is high; the rest of the width must
    // hold the title in the button's own font.
    EXPECT_GE(stop->width() - stop->height(), title);
    // QRect::right() is the last column inside the rectangle, so the next button starts one
    // further on. For the same reason the bar's last column is its width minus 1.
    EXPECT_EQ(stop->x(), bar.operButton(AsAnnoToolbar::StageSlot)->geometry().right() + 1);
    EXPECT_EQ(stop->geometry().right(), bar.width() - 1);
}

TEST(AsAnnoToolbarViewTest, PopUpMarksFollowTheChoice)
{
    AsAnnoToolbar toolbar;
    AsAnnoToolbarView bar(&toolbar);
    AsAnnoPenPopup popup(&toolbar);

    QTest::mouseClick(popup.penStyleButton(3), Qt::LeftButton);
    EXPECT_EQ(shown(bar.penButton()), QString("荧光笔-选中"));
    EXPECT_EQ(shown(popup.penStyleButton(3)), QString("笔4-选中"));
    // The highlighter's start indexes are 2 for the colour and 3 for the width, so colour tag 3
    // and width tag 4 are marked. The other colour buttons must have no picture at all.
    for (int k = 1; k <= AsAnnoToolbar::ColorCount; ++k)
        EXPECT_EQ(shown(popup.colorButton(k)), k == 3 ? QString("颜色选中") : QString())
            << "colour " << k;
    EXPECT_EQ(shown(popup.widthButton(4)), QString("粗细4-选中"));
    EXPECT_EQ(shown(popup.widthButton(1)), QString("粗细1"));

    QTest::mouseClick(popup.colorButton(7), Qt::LeftButton);
    EXPECT_EQ(shown(popup.colorButton(3)), QString());
    EXPECT_EQ(shown(popup.colorButton(7)), QString("颜色选中"));

    popup.textSizeView()->show();
    QTest::mouseClick(popup.textSizeButton(2), Qt::LeftButton);
    // Text sizes have no picture for the mark: the chosen one has white button text, and the
    // others must not.
    for (int i = 0; i < AsAnnoToolbar::FontCount; ++i)
        EXPECT_EQ(popup.textSizeButton(i)->palette().color(QPalette::ButtonText) == Qt::white,
                  i == 2)
            << "text size " << i;
    // Colour and width tags start at 1 and there are four widths, so 0 and 5 give a null pointer.
    EXPECT_FALSE(popup.colorButton(0));
    EXPECT_FALSE(popup.widthButton(5));
}

// Inside a styled window too, each colour button shows its own colour and the width dots keep
// their sizes.
TEST(AsAnnoToolbarViewTest, ColoursShowThemselvesAndWidthDotsKeepTheirSizes)
{
    AsAnnoToolbar toolbar;
    QWidget styled;
    styled.setObjectName("styled");
    // The id selector matches just the window, but a style sheet puts its children under Qt's
    // style sheet drawing as well, which can change how a button fills its background.
    styled.setStyleSheet("#styled { background: #252A33; }");
    AsAnnoPenPopup popup(&toolbar, &styled);
    styled.resize(400, 200);
    styled.show();
    // Takes the marks off, since a mark's picture could cover the centre pixel read below or add
    // to the counted ones.
    toolbar.setColorLineWidth(0, 0);
    for (int k = 1; k <= AsAnnoToolbar::ColorCount; ++k) {
        const QImage swatch = popup.colorButton(k)->grab().toImage();
        EXPECT_EQ(QColor(swatch.pixel(swatch.rect().center())), AsAnnoToolbar::colorAt(k - 1))
            << "colour " << k;
    }
    // Counts the pixels that differ from the top left one, which stands for the background; the
    // dot must therefore not reach that corner.
    const auto inked = [&](int tag) {
        const QImage dot = popup.widthButton(tag)->grab().toImage();
        const QRgb background = dot.pixel(0, 0);
        int count = 0;
        for (int y = 0; y < dot.height(); ++y)
            for (int x = 0; x < dot.width(); ++x)
                count += dot.pixel(x, y) != background;
        return count;
    };
    // Compares neighbours, so the loop ends one before the last width.
    for (int k = 1; k < AsAnnoToolbar::WidthCount; ++k)
        EXPECT_LT(inked(k), inked(k + 1)) << "width " << k;
}
