#include "platform/Localized.h"
#include "sharing/AreaAsWindow.h"

#include <QMenu>
#include <QPushButton>

#include <gtest/gtest.h>

namespace {

const QSizeF Screen(1440, 900);

struct Report
{
    int64_t kind = -1;
    int64_t aspect = -1;
    QRectF area;
    int count = 0;
};

void listen(AreaAsWindow &window, Report &report)
{
    window.setSelectAreaKindCallBack([&report](int64_t kind, int64_t aspect, const QRectF &area) {
        report = {kind, aspect, area, report.count + 1};
    });
}

} // namespace

TEST(AreaAsWindowTest, ANewFrameIsCustomAtTheSmoothSizeFor4x3CentredAcross)
{
    AreaAsWindow window(nullptr, Screen);
    EXPECT_EQ(window.kindTag(), AreaAsGeometry::Custom);
    EXPECT_EQ(window.scaleTag(), AreaAsGeometry::Aspect4x3);
    EXPECT_TRUE(window.canScale());
    EXPECT_EQ(window.frameRect().size(), QSizeF(782, 586.5));
    EXPECT_EQ(window.frameRect().x(), (1440 - 782) / 2.0);
    Report report;
    listen(window, report);
    window.asAreaFinish();
    EXPECT_EQ(report.area.size(), QSizeF(768, 554.5));
}

TEST(AreaAsWindowTest, PresetKindsAndAspectClicks)
{
    AreaAsWindow window(nullptr, Screen);
    Report report;
    listen(window, report);
    window.selectScaleNum(AreaAsGeometry::Aspect16x9);
    window.selectAreaKind(AreaAsGeometry::Smooth);
    EXPECT_EQ(window.frameRect().size(), QSizeF(1038, 608));
    EXPECT_EQ(window.frameRect().x(), (1440 - 1038) / 2.0);
    EXPECT_EQ(report.area.size(), QSizeF(1024, 576));
    EXPECT_FALSE(window.canScale());

    window.selectAreaKind(AreaAsGeometry::High);
    EXPECT_EQ(report.area.size(), QSizeF(800, 450));
    window.selectScaleNum(AreaAsGeometry::Aspect16x9);
    EXPECT_EQ(window.frameRect().size(), QSizeF(814, 457.875));
    EXPECT_EQ(report.area.size(), QSizeF(800, 425.875));
    EXPECT_EQ(report.kind, AreaAsGeometry::High);
    EXPECT_EQ(report.aspect, AreaAsGeometry::Aspect16x9);
}

TEST(AreaAsWindowTest, TheKindMenuListsTheThreeKinds)
{
    AreaAsWindow window(nullptr, Screen);
    const QList<QAction *> items = window.kindMenu()->actions();
    ASSERT_EQ(items.size(), 3);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(items[i]->data().toLongLong(), i);
        EXPECT_EQ(items[i]->text(), Localized::string(AreaAsGeometry::kindKey(i)));
    }
    items[1]->trigger();
    EXPECT_EQ(window.kindTag(), AreaAsGeometry::High);
    EXPECT_EQ(window.areaTypeButton()->text(), items[1]->text());
}

TEST(AreaAsWindowTest, MovingReportsEveryStepAndThePanelFollows)
{
    AreaAsWindow window(nullptr, Screen);
    window.selectAreaKind(AreaAsGeometry::Smooth);
    Report report;
    listen(window, report);
    const QRectF before = window.frameRect();
    // A press on the top border, away from the corners and the side bands.
    const QPointF press(before.center().x(), before.y() + before.height() - 10);
    window.pressAt(press);
    window.dragTo(press + QPointF(15, -20));
    window.dragTo(press + QPointF(30, -40));
    EXPECT_EQ(report.count, 2);
    EXPECT_EQ(window.frameRect(), before.translated(30, -40));
    EXPECT_EQ(report.area.topLeft(), before.translated(30, -40).topLeft() + QPointF(7, 7));
    // The panel: 3 below the frame, 4 in from its right edge (Qt's coordinates on the screen).
    QWidget *panel = window.selectSizeWindow();
    const QRectF f = window.frameRect();
    EXPECT_EQ(panel->x(), qRound(f.x() + f.width() - panel->width() - 4));
    EXPECT_EQ(panel->y(), qRound(900 - (f.y() - 3)));
}

TEST(AreaAsWindowTest, ASideBandPressInTheCustomKindNeitherMovesNorResizes)
{
    AreaAsWindow window(nullptr, Screen);
    const QRectF before = window.frameRect();
    const QPointF press(before.x() + 3, before.center().y());
    window.pressAt(press);
    window.dragTo(press + QPointF(-50, 30));
    EXPECT_EQ(window.frameRect(), before);
}

// A share started again gets the last area back: place, size, kind and aspect, with the kind
// button naming that kind and the corners resizing only a custom frame.
TEST(AreaAsWindowTest, RestoringAnAreaKeepsItsPlaceKindAndAspect)
{
    Report first;
    {
        AreaAsWindow window(nullptr, Screen);
        listen(window, first);
        window.selectScaleNum(AreaAsGeometry::Aspect16x9);
        window.selectAreaKind(AreaAsGeometry::High);
        const QPointF press(window.frameRect().center().x(),
                            window.frameRect().y() + window.frameRect().height() - 10);
        window.pressAt(press);
        window.dragTo(press + QPointF(-200, -100));
    }
    ASSERT_EQ(first.kind, AreaAsGeometry::High);

    AreaAsWindow again(nullptr, Screen);
    Report restored;
    listen(again, restored);
    again.resetAreaAsParams(first.area, first.kind, first.aspect);
    EXPECT_EQ(restored.kind, AreaAsGeometry::High);
    EXPECT_EQ(restored.aspect, AreaAsGeometry::Aspect16x9);
    EXPECT_EQ(restored.area, first.area);
    EXPECT_FALSE(again.canScale());
    EXPECT_EQ(again.areaTypeButton()->text(), Localized::string("as.area.high"));
    EXPECT_TRUE(again.HDButton()->property("chosen").toBool());
    EXPECT_FALSE(again.smoothButton()->property("chosen").toBool());

    const QRectF before = again.frameRect();
    again.resetAreaAsParams(QRectF(), AreaAsGeometry::Smooth, AreaAsGeometry::Aspect4x3);
    EXPECT_EQ(again.frameRect(), before);
    EXPECT_EQ(again.kindTag(), AreaAsGeometry::High);
}
