/*
 * These tests drive the document view's tool bars: pens, widths, colours, text, eraser, pointer,
 * zoom list, lock and drop-downs. The first fixture holds a lone view and feeds it button clicks
 * and pointer positions directly, then reads back the tool state and the widget geometry. The
 * second opens a class with a teacher and a student, so what the teacher does can be checked in
 * the student's library after the room has been pumped. Animations and timers are mostly stepped
 * by hand, so few tests wait on the clock.
 */
#include "documents/tests/DocViewClass.h"
#include "testsupport/TestWait.h"
#include "ui/ButtonNames.h"
#include "whiteboard/AnnoToolTables.h"
#include "whiteboard/DocDrawingView.h"

#include <QAccessible>
#include <QAccessibleInterface>
#include <QApplication>
#include <QMouseEvent>
#include <QParallelAnimationGroup>
#include <QPushButton>
#include <QSet>
#include <QTest>

#include <gtest/gtest.h>

using namespace docviewclass;

namespace {

// Looks at direct children only, so a button nested deeper with the same tag is not picked up.
// With no match the result is null, and most callers hand it straight to the view, so a tag used
// in a test must exist in that row.
QPushButton *withTag(QWidget *row, int tag)
{
    for (QPushButton *b : row->findChildren<QPushButton *>(QString(), Qt::FindDirectChildrenOnly)) {
        if (DocView::tagOf(b) == tag)
            return b;
    }
    return nullptr;
}

QColor rgb(int r, int g, int b)
{
    return QColor(r, g, b);
}

// The centre of a control in the document view's coordinates.
QPoint centreOf(const DocView &view, const QWidget *control)
{
    // mapTo needs the view to be an ancestor of the control, which holds for buttons nested in a
    // bar as well as for the bar itself.
    return control->mapTo(&view, control->rect().center());
}

// The bars' slide under way, if any.
QAbstractAnimation *runningSlide(const DocView &view)
{
    // The state is checked because a slide group that has ended may still be a child of the view.
    for (auto *slide :
         view.findChildren<QParallelAnimationGroup *>(QString(), Qt::FindDirectChildrenOnly)) {
        if (slide->state() == QAbstractAnimation::Running)
            return slide;
    }
    return nullptr;
}

// Runs the bars' slide to its end at once, as its clock would after DocView::SlideMs.
void finishSlide(const DocView &view)
{
    QAbstractAnimation *slide = runningSlide(view);
    // A fatal failure here leaves this helper only, not the calling test.
    ASSERT_TRUE(slide);
    EXPECT_EQ(slide->totalDuration(), DocView::SlideMs);
    // Moving the time to the total duration applies the end values and stops the group, so the bar
    // stands in its final place without an event loop.
    slide->setCurrentTime(slide->totalDuration());
    EXPECT_EQ(slide->state(), QAbstractAnimation::Stopped);
}

// A room whose teacher-seat answer the test sets.
class SeatRoom : public DocViewRoom
{
public:
    bool onRostrum = false;
    // The same answer goes to whichever user is asked about, so a test sets one flag and needs no
    // seat list.
    bool userWhoOnRostrum(const UserInfo *) const override { return onRostrum; }
};

// A document view on its own, laid out 800 × 600 with its full bar and pointer tracking on.
class DocViewToolbarTest : public ::testing::Test
{
protected:
    // The size is set before resetDocView so that the bars are laid out for 800 × 600, the size
    // the expected positions in the tests are worked out from.
    void SetUp() override
    {
        view.resize(800, 600);
        view.setRoom(&room);
        view.resetDocView();
    }
    DocDrawingView &drawing() { return *view.drawingView(); }

    // Declared before the view, so it is destroyed after it and the pointer given to setRoom stays
    // valid for the view's whole life.
    SeatRoom room;
    DocView view;
};

} // namespace

// The table holds packed numbers, and getrgbColor splits them. The order matters because the
// colour buttons use it: a button with tag n picks entry n - 1.
TEST(AnnoToolTablesTest, ColoursDecodeToTheirRedGreenBlue)
{
    const QList<QColor> expected{rgb(252, 56, 56),
                                 rgb(255, 110, 2),
                                 rgb(255, 255, 2),
                                 rgb(0, 255, 0),
                                 rgb(56, 148, 228),
                                 rgb(243, 26, 243),
                                 rgb(255, 255, 255),
                                 rgb(0, 0, 0)};
    // Checked first, since the loop reads the table at every index of the expected list.
    ASSERT_EQ(AnnoToolTables::colorArray().size(), expected.size());
    for (int i = 0; i < expected.size(); ++i)
        EXPECT_EQ(DocDrawingView::getrgbColor(AnnoToolTables::colorArray().at(i).toUInt()),
                  expected[i])
            << i;
    // Both tool bars read the one table.
    EXPECT_EQ(&DocView::colorArray(), &AnnoToolTables::colorArray());
}

// The tag on a pen type button is not the drawing view's tool tag: type 0 becomes tool 2, type 1
// tool 4, type 6 tool 10 and type 3 tool 3. The highlighter starts yellow and 8 wide, where the
// other pens start red and 1 wide.
TEST_F(DocViewToolbarTest, EachToolStartsWithItsDefaults)
{
    struct Row
    {
        const char *what;
        std::function<void(DocView &)> choose;
        int tag;
        QColor color;
        double width;
    };
    const std::vector<Row> rows{
        {"free pen",
         [](DocView &v) { v.selectPenType(withTag(v.penStyleView(), 0)); },
         2,
         rgb(252, 56, 56),
         1},
        {"line",
         [](DocView &v) { v.selectPenType(withTag(v.penStyleView(), 1)); },
         4,
         rgb(252, 56, 56),
         1},
        {"ellipse",
         [](DocView &v) { v.selectPenType(withTag(v.penStyleView(), 6)); },
         10,
         rgb(252, 56, 56),
         1},
        {"highlighter",
         [](DocView &v) { v.selectPenType(withTag(v.penStyleView(), 3)); },
         3,
         rgb(255, 255, 2),
         8},
    };
    for (const Row &row : rows) {
        // A new view for each row, so a colour or width left by an earlier choice cannot pass for
        // a default.
        DocView fresh;
        row.choose(fresh);
        EXPECT_EQ(fresh.drawingView()->getCurrentTag(), row.tag) << row.what;
        EXPECT_EQ(DocDrawingView::getrgbColor(fresh.drawingView()->colorData()), row.color)
            << row.what;
        EXPECT_EQ(fresh.drawingView()->lineWidth(), row.width) << row.what;
    }
    view.clickAnnoText(view.textBtn());
    EXPECT_EQ(drawing().getCurrentTag(), 9);
    EXPECT_EQ(DocDrawingView::getrgbColor(drawing().colorData()), rgb(252, 56, 56));
    EXPECT_EQ(drawing().fontSize(), 10);
    // Entry 2 of the title images belongs to the text button; the suffix marks it as selected.
    EXPECT_EQ(view.titleBtnImages().at(2), QStringLiteral("文字-选中"));
}

// The pen button toggles whichever type was chosen last. Switching off clears the tool but must
// keep the type, so each type is cycled twice: the second round would fail if the first had
// forgotten it.
TEST_F(DocViewToolbarTest, ThePenButtonSwitchesTheLastPenTypeOnAndOff)
{
    // Several types share one toolbar kind. Line, dashed line and arrow all report annoLine while
    // their tool tags are 4, 8 and 11, so the kind alone does not tell which tool is on.
    struct Row
    {
        int type;
        int tag;
        const char *on;
        const char *off;
        const char *image;
    };
    const Row rows[] = {
        {0, 2, "annoPen", "unAnnoPen", "自由笔"},
        {1, 4, "annoLine", "unAnnoLine", "直线"},
        {2, 8, "annoLine", "unAnnoLine", "虚线"},
        {3, 3, "lightPen", "unLightPen", "荧光笔"},
        {4, 11, "annoLine", "unAnnoLine", "箭头"},
        {5, 5, "annoRectangle", "unAnnoRectangle", "矩形"},
        {6, 10, "annoRectangle", "unAnnoRectangle", "圆"},
    };
    for (const Row &row : rows) {
        view.selectPenType(withTag(view.penStyleView(), row.type));
        ASSERT_EQ(drawing().getCurrentTag(), row.tag) << row.type;
        // Choosing a type also switches it on. The reset brings the tool back to -1, none, so that
        // the first click below switches on rather than off.
        view.resetCursorStatus(1);
        ASSERT_EQ(drawing().getCurrentTag(), -1) << row.type;

        for (int cycle = 0; cycle < 2; ++cycle) {
            view.penBtn()->click();
            EXPECT_EQ(drawing().getCurrentTag(), row.tag) << row.type;
            EXPECT_EQ(view.toolbarKind(), QString::fromUtf8(row.on)) << row.type;
            EXPECT_EQ(view.titleBtnImages().at(1), QString::fromUtf8(row.image) + "-选中");
            EXPECT_EQ(DocView::imageOf(view.penBtn()), QString::fromUtf8(row.image) + "-选中");
            view.penBtn()->click();
            EXPECT_EQ(drawing().getCurrentTag(), -1) << row.type;
            EXPECT_EQ(view.toolbarKind(), QString::fromUtf8(row.off)) << row.type;
            // Even when off, the button keeps the picture of the last type, which shows what the
            // next click will bring back.
            EXPECT_EQ(view.titleBtnImages().at(1), QString::fromUtf8(row.image) + "-默认");
        }
    }
}

// Switching off puts "un" before the kind. A kind that already starts with it, or an empty one,
// stays as it is, so a second reset changes nothing.
TEST_F(DocViewToolbarTest, ResetCursorStatusSwitchesEveryToolOff)
{
    const std::pair<const char *, const char *> forms[] = {
        {"pointer", "unpointer"},
        {"annoPen", "unannoPen"},
        {"unAnnoPen", "unAnnoPen"},
        {"", ""},
    };
    for (const auto &[kind, off] : forms) {
        view.setToolbarKind(QString::fromUtf8(kind));
        view.resetCursorStatus(1);
        EXPECT_EQ(view.toolbarKind(), QString::fromUtf8(off)) << kind;
    }
    // The room's maximised media panel passes 0: the tools go off all the same.
    view.selectPenType(withTag(view.penStyleView(), 1));
    ASSERT_EQ(drawing().getCurrentTag(), 4);
    view.resetCursorStatus(0);
    // The prefix goes before the unchanged kind, giving unannoLine with a small a, whereas the pen
    // button's own switch-off gives unAnnoLine. Code that compares kinds has to expect both
    // spellings.
    EXPECT_EQ(view.toolbarKind(), QStringLiteral("unannoLine"));
    EXPECT_EQ(drawing().getCurrentTag(), -1);
    for (const QString &entry : view.titleBtnImages())
        EXPECT_TRUE(entry.endsWith(QStringLiteral("-默认"))) << entry.toStdString();
    // The type button loses its selected look too; its plain picture is numbered from 1, so type 1
    // shows number 2.
    EXPECT_EQ(DocView::imageOf(withTag(view.penStyleView(), 1)), QStringLiteral("笔2"));
}

TEST_F(DocViewToolbarTest, AWidthOrColourWhileNoPenIsOnSwitchesTheLastPenTypeOn)
{
    // A line, then the text tool: the line's type button still shows it was chosen.
    view.selectPenType(withTag(view.penStyleView(), 1));
    // Choosing text takes the pen's place as the current tool, yet the pen type stays remembered
    // for the choices below.
    view.clickAnnoText(view.textBtn());
    ASSERT_EQ(view.toolbarKind(), QStringLiteral("annoText"));

    view.selectAnnoLineWidth(withTag(view.lineSizeView(), 3));
    EXPECT_EQ(view.toolbarKind(), QStringLiteral("annoLine"));
    EXPECT_EQ(drawing().getCurrentTag(), 4);
    EXPECT_EQ(drawing().lineWidth(), 5);
    EXPECT_EQ(view.lineWidthIndex(), 2);
    EXPECT_EQ(DocView::imageOf(withTag(view.lineSizeView(), 3)), QStringLiteral("粗细3-选中"));

    // Off again, a colour brings the line back in that colour.
    view.resetCursorStatus(1);
    view.selectAnnoPenColor(withTag(view.colorView(), 5));
    EXPECT_EQ(drawing().getCurrentTag(), 4);
    EXPECT_EQ(DocDrawingView::getrgbColor(drawing().colorData()), rgb(56, 148, 228));
    // The packed colour has red in the lowest byte and blue in the highest: 228 × 65536 + 148 ×
    // 256 + 56 = 14980152.
    EXPECT_EQ(view.colorData(), 14980152u);
    EXPECT_EQ(DocView::imageOf(withTag(view.colorView(), 5)), QStringLiteral("颜色选中"));

    // The highlighter keeps widths and colours of its own.
    view.selectPenType(withTag(view.penStyleView(), 3));
    EXPECT_EQ(drawing().lineWidth(), 8);
    // The highlighter's index moves to 0 while the pens' index keeps the 2 chosen earlier, so
    // going back to a pen restores its width.
    view.selectAnnoLineWidth(withTag(view.lineSizeView(), 1));
    EXPECT_EQ(view.lightLineWidthIndex(), 0);
    EXPECT_EQ(view.lineWidthIndex(), 2);
}

// The view tells which drop-down is open by whether the width row is hidden, as that row belongs
// to the pen drop-down. Anything that hides it for another reason also sends colour choices to the
// text.
TEST_F(DocViewToolbarTest, AColourWhileTheTextDropDownIsOpenChangesOnlyTheText)
{
    view.selectPenType(withTag(view.penStyleView(), 0));
    view.lineSizeView()->hide();
    view.selectAnnoPenColor(withTag(view.colorView(), 4));
    // The text index takes the choice (tag 4, index 3) and the pen's stays at 0, though the
    // drawing view's current colour changes at once.
    EXPECT_EQ(view.textColorIndex(), 3);
    EXPECT_EQ(view.penColorIndex(), 0);
    EXPECT_EQ(DocDrawingView::getrgbColor(drawing().colorData()), rgb(0, 255, 0));

    // Text size buttons are tagged from 0, unlike widths and colours, so tag 3 is index 3.
    view.selectTextSizeFont(withTag(view.textSizeView(), 3));
    EXPECT_EQ(drawing().fontSize(), 36);
    EXPECT_EQ(view.selectFontIndex(), 3);
}

// The bar starts locked. Tool tip and picture name what the next press will do, not the present
// state, so a locked bar offers to unlock.
TEST_F(DocViewToolbarTest, TheLockFreesTheBarAndBringsItBack)
{
    ASSERT_TRUE(view.isLock());
    EXPECT_EQ(view.lockBtn()->toolTip(), QStringLiteral("解锁工具栏"));
    view.lockBtn()->click();
    EXPECT_FALSE(view.isLock());
    EXPECT_EQ(view.lockBtn()->toolTip(), QStringLiteral("锁定工具栏"));
    EXPECT_EQ(view.titleBtnImages().at(12), QStringLiteral("锁定-默认"));
    EXPECT_EQ(DocView::imageOf(view.nolockButton()), QStringLiteral("锁定-默认"));

    // Moves the bar off its place, as a free bar may be, so that locking has something to put
    // right.
    view.setView()->move(view.setView()->x(), 200);
    view.lockBtn()->click();
    EXPECT_TRUE(view.isLock());
    EXPECT_EQ(view.titleBtnImages().at(12), QStringLiteral("解锁-默认"));
    // frameOf measures y from the view's lower edge, unlike geometry(). A value of 600 - 40
    // therefore means that the bar is back at the top, its lower edge 40 below the view's.
    EXPECT_EQ(view.frameOf(view.setView()).y(), 600 - 40);
}

// A student needs the annotation right and a teacher needs a teacher seat. Paused sync keeps the
// drop-down shut even for a seated teacher.
TEST_F(DocViewToolbarTest, DropDownsOpenOnlyForThoseWhoMayAnnotate)
{
    struct Row
    {
        const char *who;
        int32_t role;
        uint32_t status;
        bool onRostrum;
        bool syncPaused;
        bool opens;
    };
    const Row rows[] = {
        {"student without the right", 0, 0, false, false, false},
        {"student with the right", 0, UserStatus::AnnotationRight, false, false, true},
        {"teacher on a teacher seat", UserRole::Teacher, 0, true, false, true},
        {"teacher off the teacher seats", UserRole::Teacher, 0, false, false, false},
        {"teacher while sync is paused", UserRole::Teacher, 0, true, true, false},
    };
    for (const Row &row : rows) {
        UserInfo me;
        me.m_userId = 5;
        me.m_role = row.role;
        me.m_status = row.status;
        view.setMyUser(&me);
        room.onRostrum = row.onRostrum;
        // The view reads paused sync from the visibility of its sync tip, so showing the tip is
        // enough to set up the case.
        view.syncTipView()->setVisible(row.syncPaused);
        // Closes what the row before may have opened; otherwise a row that must not open could
        // fail for that reason alone.
        view.drawPenView()->hide();

        view.mouseMoved(centreOf(view, view.penBtn()));

        // The view itself is never shown in this test, so isVisible would be false in every row.
        // isHidden reports the widget's own setting and works without a window.
        EXPECT_EQ(!view.drawPenView()->isHidden(), row.opens) << row.who;
        // The button takes its hover look either way.
        EXPECT_EQ(DocView::imageOf(view.penBtn()), QStringLiteral("自由笔-选中")) << row.who;
        EXPECT_TRUE(view.isContain()) << row.who;
    }
    view.setMyUser(nullptr);
}

// Both buttons share one drop-down widget, which changes its rows, size and place: 142 high with
// types, widths and colours for the pen, 78 high with sizes and colours for text. Its left edge
// follows the button, 48 to the left of the pen and 30 to the left of text.
TEST_F(DocViewToolbarTest, ThePenAndTextDropDownsOpenUnderTheirButtons)
{
    UserInfo me;
    me.m_userId = 5;
    me.m_status = UserStatus::AnnotationRight;
    // The user is a local of this test while the view belongs to the fixture and outlives it, so
    // the test takes the user back before it ends.
    view.setMyUser(&me);

    const QPoint pen = view.penBtn()->mapTo(&view, QPoint(0, 0));
    view.mouseMoved(centreOf(view, view.penBtn()));
    EXPECT_EQ(view.drawPenView()->geometry(), QRect(pen.x() - 48, 44, 272, 142));
    EXPECT_FALSE(view.penStyleView()->isHidden());
    EXPECT_FALSE(view.lineSizeView()->isHidden());
    EXPECT_TRUE(view.textSizeView()->isHidden());
    // The colour row lies 31 above the drop-down's lower edge.
    EXPECT_EQ(view.colorView()->geometry().bottom() + 1, 142 - 31);

    const QPoint text = view.textBtn()->mapTo(&view, QPoint(0, 0));
    view.mouseMoved(centreOf(view, view.textBtn()));
    EXPECT_EQ(view.drawPenView()->geometry(), QRect(text.x() - 30, 45, 272, 78));
    EXPECT_TRUE(view.penStyleView()->isHidden());
    EXPECT_FALSE(view.textSizeView()->isHidden());
    // QRect::bottom() is top plus height minus one, hence the + 1. Here the colour row ends flush
    // with the drop-down's lower edge, where in the pen form it ended at 111 of 142.
    EXPECT_EQ(view.colorView()->geometry().bottom() + 1, 78);
    view.setMyUser(nullptr);
}

// Leaving the button starts a one-shot check, which gives the pointer time to reach the drop-down.
// Leaving the drop-down itself needs no such grace and closes it in the same call.
TEST_F(DocViewToolbarTest, AnOpenDropDownClosesATenthOfASecondAfterThePointerLeftIt)
{
    UserInfo me;
    me.m_userId = 5;
    me.m_status = UserStatus::AnnotationRight;
    view.setMyUser(&me);
    // Well below the drop-down, which ends at 44 + 142 = 186, and clear of the bar.
    const QPoint away(400, 500);

    // From the button into the drop-down and back out: it stays, then closes at once.
    view.mouseMoved(centreOf(view, view.penBtn()));
    ASSERT_FALSE(view.drawPenView()->isHidden());
    view.mouseMoved(view.drawPenView()->geometry().center());
    EXPECT_TRUE(view.isInToolBoxView());
    // No check is pending that could close it.
    EXPECT_FALSE(view.suspensionTimerRunning());
    EXPECT_FALSE(view.drawPenView()->isHidden());
    view.mouseMoved(away);
    EXPECT_TRUE(view.drawPenView()->isHidden());

    // From the button straight away: closed after the one-shot check.
    view.mouseMoved(centreOf(view, view.penBtn()));
    view.mouseMoved(away);
    EXPECT_TRUE(view.suspensionTimerRunning());
    EXPECT_FALSE(view.drawPenView()->isHidden());
    // Waits for the timer's own flag and not for a fixed time, so a slow machine does not fail the
    // test.
    ASSERT_TRUE(TestWait::until([&] { return !view.suspensionTimerRunning(); }));
    EXPECT_TRUE(view.drawPenView()->isHidden());

    // Back inside before the check runs: it stays open when the check has run.
    view.mouseMoved(centreOf(view, view.penBtn()));
    view.mouseMoved(away);
    view.mouseMoved(view.drawPenView()->geometry().center());
    // Coming back does not cancel the check. It still runs, finds the pointer inside and leaves
    // the drop-down open.
    EXPECT_TRUE(view.suspensionTimerRunning());
    ASSERT_TRUE(TestWait::until([&] { return !view.suspensionTimerRunning(); }));
    EXPECT_FALSE(view.drawPenView()->isHidden());
    view.setMyUser(nullptr);
}

// Child widgets receive the pointer's moves in place of the view, so the view watches them through
// an event filter. Real events are sent to the button here, where the other tests call mouseMoved
// themselves.
TEST_F(DocViewToolbarTest, MovesOverChildrenReachTheTrackingThroughTheFilter)
{
    UserInfo me;
    me.m_userId = 5;
    me.m_status = UserStatus::AnnotationRight;
    view.setMyUser(&me);
    QPushButton *pen = view.penBtn();
    QEvent enter(QEvent::Enter);
    QApplication::sendEvent(pen, &enter);
    // Without tracking, Qt sends a widget move events only while a mouse button is held, so plain
    // hovering over the button would go unseen. The Enter event is what turns tracking on.
    EXPECT_TRUE(pen->hasMouseTracking());

    const QPointF local(5, 5);
    // The position is local to the button. The view has to translate it into its own coordinates
    // before it can compare it with the bars.
    QMouseEvent move(QEvent::MouseMove,
                     local,
                     pen->mapToGlobal(local),
                     Qt::NoButton,
                     Qt::NoButton,
                     Qt::NoModifier);
    QApplication::sendEvent(pen, &move);
    EXPECT_FALSE(view.drawPenView()->isHidden());
    view.setMyUser(nullptr);
}

// Follows an unlocked bar through a full round: the pointer leaves, ten ticks pass, the bar slides
// out above the view, and the pointer at the top centre brings it back.
TEST_F(DocViewToolbarTest, AnUnlockedBarSlidesAwayAndComesBack)
{
    // The view sits lower in its window: the bar and its recorded rectangle still agree.
    QWidget window;
    window.resize(800, 700);
    view.setParent(&window);
    // An offset of 100 makes view and window coordinates differ, so a position taken in the wrong
    // one shows up in the checks below.
    view.move(0, 100);
    const QPoint away(400, 500);

    // Locked: the pointer leaving the bar starts nothing.
    view.mouseMoved(away);
    EXPECT_FALSE(view.lockTimerRunning());

    view.lockBtn()->click();
    view.mouseMoved(away);
    EXPECT_TRUE(view.lockTimerRunning());
    // The timer ticks every tenth of a second and the tenth tick slides the bar away: the first
    // tick comes from the timer, the others are run here.
    ASSERT_TRUE(TestWait::until([&] { return view.lockCount() >= 1; }));
    // Stops at nine, whatever number of ticks the timer delivered during the wait. No events run
    // in this loop, so the timer cannot add one of its own between the checks.
    while (view.lockCount() < 9)
        view.hiddeSetView();
    EXPECT_FALSE(view.ishiddenSetView());
    EXPECT_TRUE(view.lockTimerRunning());
    EXPECT_FALSE(runningSlide(view));
    view.hiddeSetView();
    // The hidden flag is set and the timer stopped as soon as the slide starts, not when it ends,
    // so further ticks cannot start a second slide.
    EXPECT_TRUE(view.ishiddenSetView());
    EXPECT_FALSE(view.lockTimerRunning());
    finishSlide(view);
    EXPECT_FALSE(view.isAnno());
    // Geometry counts from the view's top, so a bottom at or below 0 means that at most the bar's
    // last pixel line is left inside the view.
    EXPECT_LE(view.setView()->geometry().bottom(), 0);

    // The top centre brings it back.
    view.mouseMoved(QPoint(400, 5));
    EXPECT_FALSE(view.ishiddenSetView());
    finishSlide(view);
    EXPECT_EQ(view.frameOf(view.setView()).y(), 600 - 40);
    EXPECT_FALSE(view.isAnno());
    // The window would delete its children when it goes out of scope, and the view is a fixture
    // member, not a heap object. It must be detached first.
    view.setParent(nullptr);
}

// Hovering changes the text on the zoom button but not the chosen item, so moving off the list has
// to bring the chosen item's text back.
TEST_F(DocViewToolbarTest, HoveringTheZoomListPreviewsItsItem)
{
    view.selectPageScale(view.scaleBtn());
    ASSERT_FALSE(view.scaleScrollerView()->isHidden());
    QTableWidget *table = view.scaleTableView();
    // The table gets its size by hand, as the view is not shown here and the row's position below
    // depends on that size.
    table->setGeometry(view.scaleScrollerView()->rect());
    const QPoint row2
        = table->viewport()->mapTo(&view, QPoint(5, table->rowViewportPosition(2) + 3));

    view.mouseMoved(row2);
    EXPECT_EQ(view.scaleBtn()->text(), DocView::scaleArray().at(2));
    view.mouseMoved(QPoint(790, 590));
    // Scale items are numbered from FirstScaleIndex while the list of texts starts at 0, hence the
    // subtraction.
    EXPECT_EQ(view.scaleBtn()->text(),
              DocView::scaleArray().at(view.selectScaleIndex() - DocViewRules::FirstScaleIndex));
}

// --- through the class --------------------------------------------------------------------------------

namespace {

class DocViewToolbarClassTest : public ::testing::Test
{
protected:
    // A fatal failure in SetUp keeps the test body from running, so the tests can rely on an open
    // room with both sides present.
    void SetUp() override { ASSERT_TRUE(room.open()); }

    Side &teacher() { return *room.teacher; }
    Side &student() { return *room.student; }

    uint32_t showWhiteboard() { return room.showWhiteboard(); }

    // The student's library records of a kind on the board's first page.
    std::vector<RtAnnoBase *> studentRecords(uint32_t board, int32_t type)
    {
        // The pointers still belong to the student's library and hold until it changes, so they
        // are fetched anew after each pump. A document or page that has not arrived gives the same
        // empty list as a cleared page, so tests see a record arrive before they check that it is
        // gone.
        std::vector<RtAnnoBase *> found;
        RtDocument *doc = student().facade->GetDocById(board);
        if (!doc || doc->m_pages.empty())
            return found;
        for (RtAnnoBase *record : doc->m_pages.front()->m_annos) {
            if (record && record->GetType() == type)
                found.push_back(record);
        }
        return found;
    }

    Class room;
};

} // namespace

// Follows a rectangle from the teacher's bar to the student's records, then checks that clearing
// the page waits for the room's answer.
TEST_F(DocViewToolbarClassTest, TheTeachersColourAndWidthReachTheStudentThenCleanAllClearsIt)
{
    const uint32_t board = showWhiteboard();
    DocView &view = teacher().view;
    // The drawing must be attached to the whiteboard's note before strokes are made, or there
    // would be nothing to send them for.
    ASSERT_TRUE(view.drawingView()->noteInfo());

    view.selectPenType(withTag(view.penStyleView(), 5));
    view.selectAnnoPenColor(withTag(view.colorView(), 5));
    view.selectAnnoLineWidth(withTag(view.lineSizeView(), 3));
    ASSERT_EQ(view.drawingView()->getCurrentTag(), 5);
    view.drawingView()->mouseDown(QPointF(40, 40));
    view.drawingView()->mouseDragged(QPointF(120, 90));
    view.drawingView()->mouseUp(QPointF(120, 90));
    room.pump();

    const auto rects = studentRecords(board, AnnoType::RectF);
    ASSERT_EQ(rects.size(), 1u);
    // The downcast holds because studentRecords returned only records whose type is RectF.
    const auto *rect = static_cast<const RtAnnoRectF *>(rects.front());
    EXPECT_EQ(DocDrawingView::getrgbColor(rect->m_color), rgb(56, 148, 228));
    EXPECT_EQ(rect->m_width, 5);

    // Clean all asks the room first; nothing goes before the answer, or on a no.
    DocQuestions &questions = teacher().questions;
    view.clickCleanAnno(view.cleanAllBtn());
    ASSERT_EQ(questions.asked.size(), 1u);
    EXPECT_EQ(questions.last().tipType, 3);
    EXPECT_EQ(questions.last().over.data(), &view);
    // After a no the rectangle must still be with the student, which shows that nothing was sent
    // when the question was asked.
    questions.answer(false);
    room.pump();
    ASSERT_EQ(studentRecords(board, AnnoType::RectF).size(), 1u);

    view.clickCleanAnno(view.cleanAllBtn());
    // The list of questions keeps growing, so the second press makes it two. Answering applies to
    // the newest one.
    ASSERT_EQ(questions.asked.size(), 2u);
    questions.answer(true);
    room.pump();
    EXPECT_TRUE(studentRecords(board, AnnoType::RectF).empty());
    // The student's view keeps its own page model beside the library's records, so both have to be
    // empty.
    EXPECT_TRUE(student().view.document()->queryPage(0)->annosArray().empty());
    // The tool stays.
    EXPECT_EQ(view.drawingView()->getCurrentTag(), 5);
}

// The same whiteboard is drawn in two places, the main view and its thumbnail. The eraser has to
// be set on both, or one of them would keep the old tool.
TEST_F(DocViewToolbarClassTest, TheEraserTogglesOnTheViewAndItsThumbnail)
{
    const uint32_t board = showWhiteboard();
    DocView &view = teacher().view;
    DocDrawingView *thumb = view.getCustomDrawingViewdocId(board);
    ASSERT_TRUE(thumb);
    // If both were one object, the paired checks below would prove nothing about the thumbnail.
    ASSERT_NE(thumb, view.drawingView());

    view.eraseBtn()->click();
    EXPECT_EQ(view.toolbarKind(), QStringLiteral("annoClean"));
    EXPECT_EQ(view.drawingView()->type(), DocDrawingView::ToolEraser);
    EXPECT_EQ(thumb->type(), DocDrawingView::ToolEraser);
    EXPECT_EQ(view.titleBtnImages().at(4), QStringLiteral("橡皮-选中"));

    view.eraseBtn()->click();
    EXPECT_EQ(view.toolbarKind(), QStringLiteral("unAnnoClean"));
    EXPECT_EQ(view.drawingView()->type(), DocDrawingView::ToolNone);
    EXPECT_EQ(thumb->type(), DocDrawingView::ToolNone);
    EXPECT_EQ(view.titleBtnImages().at(4), QStringLiteral("橡皮-默认"));
}

// The pointer is a record at the student's side, so switching the tool off has to take it back
// there as well as locally.
TEST_F(DocViewToolbarClassTest, SwitchingThePointerOffRemovesItForEverybodyOnce)
{
    const uint32_t board = showWhiteboard();
    DocView &view = teacher().view;
    view.pointBtn()->click();
    ASSERT_EQ(view.toolbarKind(), QStringLiteral("pointer"));
    // The record is created by a move, not by pressing the button, so a move is needed before
    // there is anything to remove.
    view.drawingView()->mouseMoved(QPointF(60, 60));
    room.pump();
    ASSERT_TRUE(view.pointAnno());
    ASSERT_EQ(studentRecords(board, AnnoType::PointerF).size(), 1u);

    view.pointBtn()->click();
    room.pump();
    EXPECT_EQ(view.toolbarKind(), QStringLiteral("unpointer"));
    EXPECT_TRUE(studentRecords(board, AnnoType::PointerF).empty());
    // The removal was sent: the record is forgotten, and the next switch sends nothing more.
    EXPECT_EQ(view.pointAnno(), nullptr);
    // On and off again with no move between: no record was made, so there is none to take back and
    // the view's pointer stays null.
    view.pointBtn()->click();
    view.pointBtn()->click();
    room.pump();
    EXPECT_EQ(view.pointAnno(), nullptr);
}

// The drawing view frees its pointer record on the next move whether or not that move's record
// reaches the class; the record the view must take back later stays valid all the same.
TEST_F(DocViewToolbarClassTest, ThePointerTakenBackIsTheOneSentAfterAnUnsentMove)
{
    const uint32_t board = showWhiteboard();
    DocView &view = teacher().view;
    view.pointBtn()->click();
    view.drawingView()->mouseMoved(QPointF(60, 60));
    room.pump();
    ASSERT_TRUE(view.pointAnno());
    // Kept as a number because the record behind the pointer may be gone after the next moves,
    // while the id still identifies what the class holds.
    const int64_t sentId = view.pointAnno()->m_annoId;
    ASSERT_NE(sentId, 0);
    ASSERT_EQ(studentRecords(board, AnnoType::PointerF).size(), 1u);

    // A move while the view has no way to the class: nothing is sent, the drawing view's
    // earlier record is gone.
    view.setFacade(nullptr);
    // Two moves, so that the drawing view replaces its record twice. The view must go on naming
    // the record that was sent, not either of these.
    view.drawingView()->mouseMoved(QPointF(90, 90));
    view.drawingView()->mouseMoved(QPointF(120, 120));
    // The way to the class is restored before the switch-off, which needs it to send the removal.
    view.setFacade(teacher().facade.get());
    ASSERT_TRUE(view.pointAnno());
    EXPECT_EQ(view.pointAnno()->m_annoId, sentId);

    view.pointBtn()->click();
    room.pump();
    EXPECT_TRUE(studentRecords(board, AnnoType::PointerF).empty());
    EXPECT_EQ(view.pointAnno(), nullptr);
}

// Opening and closing the page list leaves the thumbnail button where it is in the bar: on no
// other control, and a press on it still reaches it.
TEST_F(DocViewToolbarClassTest, TheThumbnailButtonKeepsItsPlaceInTheBar)
{
    showWhiteboard();
    DocView &view = teacher().view;
    view.setMyUserInfo(TeacherId);
    QPushButton *thumbnails = view.thumbnailBtn();
    ASSERT_FALSE(thumbnails->isHidden());
    const QRect home = thumbnails->geometry();
    // Opens, closes and opens once more, so that a shift in either direction, or one that adds up,
    // is caught against the first geometry.
    for (const bool open : {true, false, true}) {
        thumbnails->click();
        SCOPED_TRACE(open ? "list open" : "list closed");
        ASSERT_EQ(view.isThumbnails(), open);
        EXPECT_EQ(thumbnails->geometry(), home);
        for (QWidget *other :
             view.setView()->findChildren<QWidget *>(QString(), Qt::FindDirectChildrenOnly)) {
            // Hidden controls are passed over, since they may share a place with a showing one
            // without being in its way.
            if (other != thumbnails && !other->isHidden()) {
                EXPECT_FALSE(other->geometry().intersects(thumbnails->geometry()))
                    << other->objectName().toStdString();
            }
        }
        // The loop compares controls of the bar alone. This hit test also catches something
        // outside the bar that lies on top of the button.
        EXPECT_EQ(view.childAt(centreOf(view, thumbnails)), thumbnails);
    }
}

// What a screen reader and the accessibility tree find on the bar and its open drop-down: every
// showing button has a name no other showing button has, and at the place the tree gives for it
// the pointer reaches that button and its picture is drawn there (not the bar's bare ground).
TEST_F(DocViewToolbarTest, EveryShowingButtonHasANameOfItsOwnWhereItsPictureIs)
{
    UserInfo me;
    me.m_userId = 5;
    me.m_status = UserStatus::AnnotationRight;
    view.setMyUser(&me);
    // As in the program: buttons without a name of their own are named by their tool tips.
    ButtonNames::followEveryButton();
    view.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
    // Puts the student bar in the full bar's place. Nothing switches back afterwards, so the case
    // that uses it has to come last.
    const auto studentBar = [&] {
        view.setView()->hide();
        view.stuAnnoSetView()->move(view.setView()->pos());
        view.stuAnnoSetView()->show();
    };
    struct Case
    {
        const char *what;
        std::function<void()> before;
        std::function<QWidget *()> hovered;
    };
    // The hovered button is looked up through a function, so the lookup runs after the case's
    // preparation.
    const Case cases[] = {
        {"full bar, pen drop-down", [] {}, [&]() -> QWidget * { return view.penBtn(); }},
        {"full bar, text drop-down", [] {}, [&]() -> QWidget * { return view.textBtn(); }},
        {"student bar, pen drop-down",
         studentBar,
         [&]() -> QWidget * {
             return view.stuAnnoSetView()->findChild<QPushButton *>("penButton");
         }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        c.before();
        view.drawPenView()->hide();
        view.mouseMoved(centreOf(view, c.hovered()));
        ASSERT_FALSE(view.drawPenView()->isHidden());
        const QImage drawn = view.grab().toImage();
        // Names are compared within one case. The same button may well appear again under its name
        // in the next case.
        QSet<QString> names;
        int seen = 0;
        // The hovered button's parent is its bar. The search goes through all levels, so buttons
        // in nested groups are included.
        QList<QPushButton *> buttons = c.hovered()->parentWidget()->findChildren<QPushButton *>();
        buttons += view.drawPenView()->findChildren<QPushButton *>();
        for (QPushButton *button : buttons) {
            if (!button->isVisibleTo(&view))
                continue;
            ++seen;
            QAccessibleInterface *face = QAccessible::queryAccessibleInterface(button);
            ASSERT_TRUE(face);
            const QString name = face->text(QAccessible::Name);
            const std::string what
                = button->objectName().toStdString() + " \"" + name.toStdString() + "\"";
            EXPECT_FALSE(name.isEmpty()) << what << " has no name";
            EXPECT_FALSE(names.contains(name)) << what << ": another showing button has its name";
            names.insert(name);
            // The accessibility tree gives screen coordinates, while childAt and the grabbed image
            // use the view's.
            const QRect place(view.mapFromGlobal(face->rect().topLeft()), face->rect().size());
            EXPECT_EQ(view.childAt(place.center()), button)
                << what << ": the pointer at the tree's place reaches another control";
            // The ground at the place's corner, which no picture reaches.
            const QRgb ground = drawn.pixel(place.topLeft());
            int marks = 0;
            for (int y = place.top(); y <= place.bottom(); ++y) {
                // The bounds test stands first so that no pixel outside the image is read; each
                // pixel that differs from the ground adds 1.
                for (int x = place.left(); x <= place.right(); ++x)
                    marks += drawn.rect().contains(x, y) && drawn.pixel(x, y) != ground;
            }
            EXPECT_GE(marks, 12) << what << ": nothing is drawn at the tree's place " << place.x()
                                 << "," << place.y();
        }
        // The bar's tools and the drop-down's choices were looked at.
        EXPECT_GE(seen, 12);
    }
    view.setMyUser(nullptr);
}

// Each zoom button names the zoom in use from the start, before any is chosen.
TEST_F(DocViewToolbarTest, EveryZoomButtonNamesTheZoomInUseFromTheStart)
{
    ASSERT_EQ(view.selectScaleIndex(), DocViewRules::FitPageIndex);
    const QString fitPage
        = DocView::scaleArray().at(DocViewRules::FitPageIndex - DocViewRules::FirstScaleIndex);
    // One button for each of the three bars, so the text is right whichever bar the user's role
    // brings up.
    for (QPushButton *zoom : {view.scaleBtn(), view.scaleButton(), view.stuScaleBtn()})
        EXPECT_EQ(zoom->text(), fitPage) << zoom->objectName().toStdString();
}

// The zoom list opens beside the bar that opened it, not over it, inside the view, with every
// row whole: the full bar of the presenter and the viewer bar of a student.
TEST_F(DocViewToolbarClassTest, TheZoomListShowsEveryRowBesideItsBar)
{
    showWhiteboard();
    struct Case
    {
        // Each side is looked at through its own view, as the role decides which bar is laid out
        // and so where the list may open.
        const char *name;
        DocView *view;
        int64_t user;
    };
    const Case cases[] = {
        {"presenter", &teacher().view, TeacherId},
        {"viewer", &student().view, StudentId},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        DocView &view = *c.view;
        view.setMyUserInfo(c.user);
        view.resetDocView();
        // The full bar counts when it is showing; otherwise the viewer bar is taken, and the next
        // check fails if that is hidden too.
        QWidget *bar = !view.setView()->isHidden() ? view.setView() : view.nopreSetView();
        ASSERT_FALSE(bar->isHidden());
        ASSERT_TRUE(view.rect().contains(bar->geometry()));
        QPushButton *zoom = bar == view.setView() ? view.scaleBtn() : view.scaleButton();
        zoom->click();
        QWidget *list = view.scaleScrollerView();
        ASSERT_FALSE(list->isHidden());
        EXPECT_FALSE(list->geometry().intersects(bar->geometry()));
        EXPECT_TRUE(view.rect().contains(list->geometry()));
        QTableWidget *table = view.scaleTableView();
        ASSERT_EQ(table->rowCount(), DocView::scaleArray().size());
        // visualRect gives the row's place in the viewport's coordinates, the same ones the next
        // check uses. The last row is measured because it is the first to be cut off when the list
        // is too short.
        const QRect lastRow = table->visualRect(table->model()->index(table->rowCount() - 1, 0));
        EXPECT_TRUE(table->viewport()->rect().contains(lastRow))
            << lastRow.bottom() << " > " << table->viewport()->rect().bottom();
        // The zoom button is a toggle, so a second press must close the list.
        zoom->click();
        EXPECT_TRUE(list->isHidden());
    }
}
