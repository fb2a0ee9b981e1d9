#include "bridge/RoomManager.h"
#include "collab/CollaborativeTipsWindow.h"
#include "collab/CollaborativeTitleView.h"
#include "documents/DocView.h"
#include "documents/LodView.h"
#include "documents/NoteView.h"
#include "platform/Localized.h"
#include "platform/NotificationCenter.h"
#include "platform/NotificationNames.h"
#include "platform/ScreenCapturePermission.h"
#include "room/MinTabbarView.h"
#include "room/RoomLayout.h"
#include "room/TabBarView.h"
#include "room/tests/RoomTestWorld.h"
#include "sharing/AreaAsWindow.h"
#include "sharing/AsAnnoDrawView.h"
#include "sharing/AsAnnoWindow.h"
#include "sharing/StartSharingWindow.h"
#include "stage/StageView.h"
#include "stage/VideoOperationView.h"
#include "tools/ToolBoxDataManager.h"
#include "tools/ToolBoxView.h"
#include "ui/Geometry.h"
#include "ui/HoverButton.h"

#include <QCoreApplication>
#include <QEnterEvent>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QImage>
#include <QLabel>
#include <QScreen>
#include <QTest>
#include <QTimer>

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

class RoomChromeTest : public RoomTest
{
protected:
    void resizeRoom(int w, int h)
    {
        room->resize(w, h);
        child->resize(w, h);
        room->resetWindowView();
    }

    // A frame of the child view with the origin at its bottom left.
    QRectF frameOf(const QWidget *view) const
    {
        return Geometry::toBottomLeft(QRectF(view->geometry()), child->height());
    }

    static void sendEnter(QWidget *widget)
    {
        QEnterEvent enter(QPointF(1, 1), QPointF(1, 1), QPointF(1, 1));
        QCoreApplication::sendEvent(widget, &enter);
    }
    static void sendLeave(QWidget *widget)
    {
        QEvent leave(QEvent::Leave);
        QCoreApplication::sendEvent(widget, &leave);
    }

    TabBarView *bar() const { return child->tabbarView(); }
    MinTabbarView *minBar() const { return child->minTabbar(); }
};

// Plays the desktop's screen-capture permission.
struct ScriptedCapture : ScreenCaptureBackend
{
    bool allowed = true;
    int questions = 0;
    // Set when the desktop, not the user, ended the question without a share.
    QString refusal;
    bool canRecordScreen() override { return allowed; }
    void requestPermission(std::function<void(bool)> done) override
    {
        ++questions;
        done(false);
    }
    QString refusalKey() override { return refusal; }
};

// One free-pen stroke on the annotation window, drawn with the mouse.
void drawStroke(AsAnnoWindow *anno)
{
    anno->changeCursorStatus(AsAnnoCode::Pen);
    QWidget *view = anno->annoDrawView();
    QTest::mousePress(view, Qt::LeftButton, {}, QPoint(10, 10));
    QMouseEvent move(QEvent::MouseMove,
                     QPointF(30, 30),
                     view->mapToGlobal(QPointF(30, 30)),
                     Qt::NoButton,
                     Qt::LeftButton,
                     Qt::NoModifier);
    QCoreApplication::sendEvent(view, &move);
    QTest::mouseRelease(view, Qt::LeftButton, {}, QPoint(30, 30));
}

} // namespace

TEST_F(RoomChromeTest, LayoutOfA1280By800Room)
{
    resizeRoom(1280, 800);
    // A document area the full 1280 wide is 560 high; the page strip sits on it.
    EXPECT_EQ(room->docView()->height(), 560);
    EXPECT_EQ(frameOf(bar()), QRectF(1280 - 60 - 10, (800 - 240) / 2, 60, 240));
    EXPECT_EQ(minBar()->x(), 1280);

    room->setIsHiddenTabbar(true);
    room->resetWindowView();
    EXPECT_EQ(bar()->x(), 1280);
    EXPECT_EQ(frameOf(minBar()).topLeft(), QPointF(1280 - 39 - 10, (800 - 240) / 2));
    // The strip is centred on the collapsed bar.
    const QRectF strip = frameOf(child->brocastMsgView());
    EXPECT_NEAR(strip.center().y(), frameOf(minBar()).center().y(), 1);

    resizeRoom(1000, 700);
    EXPECT_NEAR(room->docView()->height(), 700 - (1000.0 / 7) * 9 / 16 - 25, 1);
}

TEST_F(RoomChromeTest, MediaViewTakesOnlyPlaceableMediaRecords)
{
    resizeRoom(1000, 700);
    LodView *lod = child->lodView();
    const double DH = room->docView()->height();

    LayoutInfo minimised;
    minimised.m_module = 1;
    minimised.m_state = 1;
    minimised.m_fl = 0.9f;
    minimised.m_ft = 0.1f;
    room->resetLodView(&minimised);
    EXPECT_EQ(frameOf(lod), QRectF(781, std::round(DH - DH * 0.1f - 74), 209, 74));
    EXPECT_TRUE(lod->isMinimised());
    EXPECT_EQ(room->layoutInfo().m_state, 1);

    // Another module changes nothing, not even the record kept.
    LayoutInfo other = minimised;
    other.m_module = 2;
    other.m_state = 3;
    room->resetLodView(&other);
    EXPECT_EQ(room->layoutInfo().m_state, 1);
    EXPECT_EQ(frameOf(lod).x(), 781);

    // Fractions that are no numbers or far outside the area are dropped before any frame.
    for (float bad :
         {std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity(), 1e30f}) {
        LayoutInfo record = minimised;
        record.m_state = 0;
        record.m_fw = bad;
        room->resetLodView(&record);
        EXPECT_EQ(room->layoutInfo().m_state, 1) << bad;
        EXPECT_EQ(frameOf(lod).x(), 781) << bad;
    }

    // Full area: the document area and the page strip from the origin.
    LayoutInfo full = minimised;
    full.m_state = 3;
    room->resetLodView(&full);
    EXPECT_EQ(frameOf(lod), QRectF(0, 0, 1000, std::round(DH) + 25));
    EXPECT_FALSE(lod->isMinimised());
}

TEST_F(RoomChromeTest, ChatPanelStaysWhereItWasOnceOpened)
{
    enter(1, "王老师", "teacher");
    bar()->chatBtn()->click();
    ASSERT_TRUE(child->chatView()->isVisibleTo(child));
    EXPECT_TRUE(room->hasShowed());
    const QRectF opened = frameOf(child->chatView());
    EXPECT_EQ(opened.right(), frameOf(bar()).x() - 10);
    EXPECT_EQ(opened.center().y(), frameOf(bar()).center().y());

    const QRect placed = child->chatView()->geometry();
    resizeRoom(1000, 600);
    EXPECT_EQ(child->chatView()->geometry(), placed)
        << "the resize layout leaves an opened chat panel alone";
}

TEST_F(RoomChromeTest, CollapseAndExpandSlideTheBarsInTurn)
{
    enter(1, "王老师", "teacher");
    const int W = room->width();
    bar()->hiddenButton()->click();
    ASSERT_TRUE(waitFor([&] { return room->isHiddenTabbar(); }));
    EXPECT_EQ(bar()->x(), W);
    ASSERT_TRUE(waitFor([&] { return minBar()->x() == W - 39 - 16; }));
    const int minY = minBar()->y();

    minBar()->button()->click();
    ASSERT_TRUE(waitFor([&] { return !room->isHiddenTabbar(); }));
    EXPECT_EQ(minBar()->x(), W);
    EXPECT_EQ(minBar()->y(), minY);
    ASSERT_TRUE(waitFor([&] { return bar()->x() == W - 60 - 16; }));

    // The collapsed bar has exactly one expand button, however often it is drawn.
    for (int i = 0; i < 3; ++i)
        minBar()->grab();
    EXPECT_EQ(minBar()->findChildren<StateButton *>().size(), 1);
}

TEST_F(RoomChromeTest, PromptsShowOneAfterAnotherAndOnlyWhileTheRoomShows)
{
    room->showPromptWindowWithMsg("one");
    room->showPromptWindowWithMsg("two");
    room->showPromptWindowWithMsg("three");
    QWidget *strip = child->brocastMsgView();
    EXPECT_FALSE(strip->isHidden());
    EXPECT_EQ(child->brocastMsgTF()->text(), "one");
    EXPECT_EQ(room->messageArray(), (QStringList{"one", "two", "three"}));

    // What the 3 s timer does.
    room->hidePromptWindow();
    EXPECT_EQ(child->brocastMsgTF()->text(), "two");
    room->hidePromptWindow();
    EXPECT_EQ(child->brocastMsgTF()->text(), "three");
    // The last one slides in to its place left of the bar and leaves by itself after 3 s.
    ASSERT_TRUE(waitFor([&] {
        return frameOf(strip).x() == frameOf(bar()).x() - RoomLayout::BarMargin - strip->width();
    }));
    ASSERT_TRUE(waitFor([&] { return strip->isHidden(); }));
    EXPECT_TRUE(room->messageArray().isEmpty());
    EXPECT_EQ(frameOf(strip).x(), room->width() + 20);

    room->mainView()->hide();
    room->showPromptWindowWithMsg("lost");
    EXPECT_TRUE(room->messageArray().isEmpty());
    EXPECT_TRUE(strip->isHidden());
    room->mainView()->show();
    room->showPromptWindowWithMsg("seen");
    EXPECT_EQ(child->brocastMsgTF()->text(), "seen");
}

// A crowd coming and going cannot grow the strip's queue without end: the prompt on screen stays,
// and beyond the queue's bound the oldest waiting one goes, so the newest are shown.
TEST_F(RoomChromeTest, PromptsWaitingBeyondTheBoundDropTheOldest)
{
    for (int i = 0; i < 1000; ++i)
        room->showPromptWindowWithMsg(QString("prompt %1").arg(i));
    const QStringList &queue = room->messageArray();
    ASSERT_EQ(queue.size(), 1 + RoomViewController::MaxWaitingPrompts);
    EXPECT_EQ(queue.first(), "prompt 0");
    EXPECT_EQ(child->brocastMsgTF()->text(), "prompt 0");
    EXPECT_EQ(queue.at(1), QString("prompt %1").arg(1000 - RoomViewController::MaxWaitingPrompts));
    EXPECT_EQ(queue.last(), "prompt 999");
}

// A prompt never hides the buttons of the bar in view: while it slides in from the right edge it
// passes under the bar, and it comes to rest left of the bar, clear of it.
TEST_F(RoomChromeTest, PromptStripLeavesTheButtonsOfTheBarInSight)
{
    window->show();
    resizeRoom(1280, 800);
    // What the pointer finds at the middle of a button when that is not the button; null while
    // every button is in sight.
    const auto covering = [&](const QList<QWidget *> &buttons) -> QWidget * {
        for (QWidget *button : buttons) {
            QWidget *found = child->childAt(button->mapTo(child, button->rect().center()));
            if (found != button && !button->isAncestorOf(found))
                return found ? found : child;
        }
        return nullptr;
    };
    const auto nameOf = [](const QWidget *widget) {
        return widget ? widget->objectName().toStdString() + " ("
                            + widget->metaObject()->className() + ")"
                      : std::string("nothing");
    };
    const struct
    {
        const char *name;
        bool collapsed;
    } bars[] = {{"side bar", false}, {"collapsed bar", true}};
    for (const auto &b : bars) {
        room->setIsHiddenTabbar(b.collapsed);
        room->resetWindowView();
        QWidget *inView = b.collapsed ? static_cast<QWidget *>(minBar()) : bar();
        const QList<QWidget *> buttons = b.collapsed ? QList<QWidget *>{minBar()->button()}
                                                     : QList<QWidget *>{bar()->docButton(),
                                                                        bar()->asButton(),
                                                                        bar()->toolBoxButton(),
                                                                        bar()->userListBtn(),
                                                                        bar()->chatBtn(),
                                                                        bar()->hiddenButton()};
        ASSERT_EQ(covering(buttons), nullptr) << b.name << ": " << nameOf(covering(buttons));

        room->showPromptWindowWithMsg(QStringLiteral("小明进入课堂，小红进入课堂，小刚进入课堂"));
        QWidget *strip = child->brocastMsgView();
        QWidget *coveredOnTheWay = nullptr;
        const double rest = frameOf(inView).x() - RoomLayout::BarMargin - strip->width();
        ASSERT_TRUE(waitFor([&] {
            if (!coveredOnTheWay)
                coveredOnTheWay = covering(buttons);
            return frameOf(strip).x() == rest;
        })) << b.name;
        EXPECT_EQ(coveredOnTheWay, nullptr) << b.name << ": " << nameOf(coveredOnTheWay);
        EXPECT_EQ(covering(buttons), nullptr) << b.name << ": " << nameOf(covering(buttons));
        EXPECT_FALSE(strip->geometry().intersects(inView->geometry())) << b.name;
        EXPECT_TRUE(strip->isVisible()) << b.name;

        room->hidePromptWindow();
        ASSERT_TRUE(waitFor([&] { return strip->isHidden(); })) << b.name;
    }
}

// A tip too long for one line is broken into lines that fit the box, at most three, the last
// ending in an ellipsis when more would be needed; the box grows to hold them and stays in the
// middle of the room. Nothing is cut off at either end of a line.
TEST_F(RoomChromeTest, LongTipsWrapInsideTheirBox)
{
    resizeRoom(1280, 800);
    const QString longName = QStringLiteral("Maximiliana").repeated(6);
    // Whether the tip needs more than one line, and whether all of it fits in three.
    const struct
    {
        QString text;
        bool wraps;
        bool whole;
    } cases[] = {
        {QStringLiteral("您的麦克风已被开启"), false, true},
        {QStringLiteral("演示权已移交给") + longName, true, true},
        {QStringLiteral("欢迎") + QStringLiteral("同学").repeated(20) + QStringLiteral("进入课堂"),
         true,
         true},
        {QStringLiteral("演示权已移交给") + longName.repeated(4), true, false},
    };
    window->show();
    QLabel *label = child->tipsLabel();
    QWidget *box = child->tipsView();
    const QFontMetricsF metrics(label->font());
    for (const auto &c : cases) {
        const std::string name = c.text.left(12).toStdString();
        room->showTipsView(c.text);
        ASSERT_TRUE(box->isVisible()) << name;
        const QStringList lines = label->text().split('\n');
        EXPECT_EQ(lines.size() > 1, c.wraps) << name;
        EXPECT_LE(lines.size(), ChildRoomViewController::TipsMaximumLines) << name;
        for (const QString &line : lines)
            EXPECT_LE(metrics.horizontalAdvance(line), label->width()) << name;
        EXPECT_LE(lines.size() * metrics.lineSpacing(), label->height()) << name;
        EXPECT_TRUE(box->rect().contains(label->geometry())) << name;
        EXPECT_TRUE(child->rect().contains(box->geometry())) << name;
        EXPECT_NEAR(box->geometry().center().x(), child->rect().center().x(), 1) << name;
        EXPECT_NEAR(box->geometry().center().y(), child->rect().center().y(), 1) << name;
        // The tip is read from its start.
        const QString shown = QString(label->text()).remove('\n');
        EXPECT_TRUE(shown.startsWith(c.text.left(7))) << name;
        if (c.whole) {
            EXPECT_EQ(shown, c.text) << name;
        } else {
            EXPECT_EQ(lines.size(), ChildRoomViewController::TipsMaximumLines) << name;
            EXPECT_TRUE(shown.endsWith(QChar(0x2026))) << name;
        }

        // On screen: the text's light pixels lie on as many rows of text as there are lines,
        // inside the box's margins.
        const QImage picture = box->grab().toImage();
        int top = picture.height(), bottom = -1, left = picture.width(), right = -1;
        for (int y = 0; y < picture.height(); ++y) {
            for (int x = 0; x < picture.width(); ++x) {
                if (qGray(picture.pixel(x, y)) > 160) {
                    top = std::min(top, y);
                    bottom = std::max(bottom, y);
                    left = std::min(left, x);
                    right = std::max(right, x);
                }
            }
        }
        ASSERT_GE(bottom, top) << name;
        const double rows = lines.size();
        EXPECT_GT(bottom - top + 1, (rows - 1) * metrics.lineSpacing()) << name;
        EXPECT_LE(bottom - top + 1, rows * metrics.lineSpacing() + 4) << name;
        EXPECT_GE(left, label->x()) << name;
        EXPECT_LE(right, label->geometry().right()) << name;
        room->hidenTipsLabel();
        EXPECT_FALSE(box->isVisible()) << name;
    }
}

TEST_F(RoomChromeTest, StripHeightFitsTheLinesWithTheTextCentred)
{
    QLabel *field = child->brocastMsgTF();
    const QString oneLine = "上课啦";
    QString twoLines;
    while (RoomViewController::getTextHeight(twoLines, field->width()) < 32)
        twoLines += "请认真听讲";
    QString manyLines = twoLines.repeated(4);
    const struct
    {
        QString text;
        int height;
    } cases[] = {{oneLine, 36}, {twoLines, 52}, {manyLines, 68}};
    for (const auto &c : cases) {
        room->setBrocasrMsgWidth(c.text);
        QWidget *strip = child->brocastMsgView();
        EXPECT_EQ(strip->height(), c.height) << c.text.toStdString();
        EXPECT_NEAR(field->geometry().center().y(), strip->rect().center().y(), 1);
    }
}

TEST_F(RoomChromeTest, StudentBarGrowsWhilePresenting)
{
    enter(7, "小明", "student");
    TabBarView *tabBar = bar();
    EXPECT_TRUE(tabBar->studentTabbarView()->isVisibleTo(tabBar));
    EXPECT_FALSE(tabBar->teacherTabbarView()->isVisibleTo(tabBar));
    const int bottom = tabBar->geometry().bottom();

    tabBar->changePresentor(7);
    EXPECT_EQ(tabBar->height(), 160);
    EXPECT_EQ(tabBar->geometry().bottom(), bottom);
    EXPECT_TRUE(tabBar->stuAsButton()->isVisibleTo(tabBar));
    tabBar->changePresentor(1);
    EXPECT_EQ(tabBar->height(), 120);
    EXPECT_EQ(tabBar->geometry().bottom(), bottom);
    EXPECT_FALSE(tabBar->stuAsButton()->isVisibleTo(tabBar));
}

TEST_F(RoomChromeTest, ToolBoxHidesAFifthOfASecondAfterThePointerLeavesItsButton)
{
    enter(1, "王老师", "teacher");
    ToolBoxView *toolBox = child->toolBoxView();
    sendEnter(bar()->toolBoxButton());
    ASSERT_FALSE(toolBox->isHidden());
    EXPECT_EQ(toolBox->geometry().center().y(), bar()->geometry().center().y());

    // Into the tool box: it stays.
    sendLeave(bar()->toolBoxButton());
    sendEnter(toolBox);
    EXPECT_TRUE(room->isInToolBoxView());
    // The hide timer the leave started runs out and leaves it alone.
    ASSERT_TRUE(bar()->timer()->isActive());
    ASSERT_TRUE(waitFor([&] { return !bar()->timer()->isActive(); }));
    EXPECT_FALSE(toolBox->isHidden());
    sendLeave(toolBox);
    EXPECT_FALSE(room->isInToolBoxView());
    EXPECT_TRUE(toolBox->isHidden());

    // Elsewhere: gone 0.2 s later, not at once.
    sendEnter(bar()->toolBoxButton());
    sendLeave(bar()->toolBoxButton());
    EXPECT_FALSE(toolBox->isHidden());
    EXPECT_EQ(bar()->timer()->interval(), 200);
    ASSERT_TRUE(waitFor([&] { return toolBox->isHidden(); }));
}

// The tool box the teacher's pointer is in stays over a prompt strip that comes in meanwhile (a
// queued prompt shows 3 s after the one before, at the height of the box's last row): a strip
// over the box would take the pointer out of the box, which closes it, and take the press.
TEST_F(RoomChromeTest, APromptStripComingInLeavesTheOpenToolBoxOnTop)
{
    enter(1, "王老师", "teacher");
    window->show();
    resizeRoom(1280, 800);
    ToolBoxView *toolBox = child->toolBoxView();
    sendEnter(bar()->toolBoxButton());
    ASSERT_FALSE(toolBox->isHidden());
    sendLeave(bar()->toolBoxButton());
    sendEnter(toolBox);

    room->showPromptWindowWithMsg(QStringLiteral("上课啦，请认真听讲哦"));
    QWidget *strip = child->brocastMsgView();
    const double rest = frameOf(bar()).x() - RoomLayout::BarMargin - strip->width();
    QList<HoverButton *> covered;
    ASSERT_TRUE(waitFor([&] {
        for (int tag = 0; tag < ToolBoxView::ButtonCount; ++tag) {
            HoverButton *tool = toolBox->buttonWithTag(tag);
            QWidget *found = child->childAt(tool->mapTo(child, tool->rect().center()));
            if (found != tool && !covered.contains(tool))
                covered << tool;
        }
        return frameOf(strip).x() == rest;
    }));
    ASSERT_TRUE(strip->geometry().intersects(toolBox->geometry()))
        << "the strip no longer comes in beside the tool box; this check shows nothing";
    for (HoverButton *tool : covered)
        ADD_FAILURE() << "the strip covers the tool box's " << tool->accessibleName().toStdString();
    EXPECT_FALSE(toolBox->isHidden());
}

TEST_F(RoomChromeTest, OneEntryPerUserAndTheToolsAlwaysHaveTheList)
{
    enter(1, "王老师", "teacher");
    RoomPeer &student = openPeer(7, "小明", "student");
    ASSERT_TRUE(waitFor([&] { return bar()->userListArray().size() == 2; }));
    const UserInfo *record = RoomManager::shareRoomManager()->getUserFromId(student.id);
    ASSERT_TRUE(record);

    // A repeated join replaces the entry.
    bar()->userJoin(record);
    EXPECT_EQ(bar()->userListArray().size(), 2);
    EXPECT_EQ(ToolBoxDataManager::sharedInstance()->userList().size(), 2);

    // A leave reaches the tools' store whether or not any list window is open.
    ASSERT_FALSE(bar()->userListWindow());
    bar()->userLeave(7);
    EXPECT_EQ(bar()->userListArray().size(), 1);
    EXPECT_EQ(ToolBoxDataManager::sharedInstance()->userList().size(), 1);
    bar()->userLeave(7);
    EXPECT_EQ(bar()->userListArray().size(), 1);
}

TEST_F(RoomChromeTest, ShareStartsOnlyForThePresenterOutsideCollaborativeBrowsing)
{
    enter(1, "王老师", "teacher");
    auto capture = std::make_shared<ScriptedCapture>();
    ScreenCapturePermission::setBackend(capture);
    RoomManager *manager = RoomManager::shareRoomManager();
    RoomPeer &other = openPeer(2, "李老师", "assistant");
    manager->RoomSetPresentor(other.id);
    ASSERT_TRUE(waitFor([&] { return manager->RoomGetPresentor() == other.id; }));

    bar()->showStartSharingWindow();
    EXPECT_FALSE(bar()->startSharingWindow());

    manager->RoomSetPresentor(1);
    ASSERT_TRUE(waitFor([&] { return manager->RoomGetPresentor() == 1; }));
    room->collaborativeTitleView()->show();
    bar()->showStartSharingWindow();
    EXPECT_FALSE(bar()->startSharingWindow());
    ASSERT_TRUE(room->collaborativeTipsWindow());
    EXPECT_EQ(room->collaborativeTipsWindow()->tipsLabel()->text(),
              "您正在使用协同浏览器，暂时还不能使用桌面共享");
    room->collaborativeTitleView()->hide();

    capture->allowed = false;
    bar()->showStartSharingWindow();
    EXPECT_EQ(capture->questions, 1);
    EXPECT_FALSE(bar()->startSharingWindow());

    capture->allowed = true;
    // The chooser opens over the middle of the room window, not at the screen's corner; this
    // room window is taller than the screen, which keeps the chooser inside.
    window->setGeometry(QGuiApplication::primaryScreen()->availableGeometry());
    window->show();
    bar()->showStartSharingWindow();
    ASSERT_TRUE(bar()->startSharingWindow());
    EXPECT_TRUE(bar()->startSharingWindow()->isVisible());
    const QRect chooser = bar()->startSharingWindow()->frameGeometry();
    EXPECT_LE(std::abs(chooser.center().x() - window->frameGeometry().center().x()), 1);
    EXPECT_TRUE(QGuiApplication::primaryScreen()->availableGeometry().contains(chooser));
    EXPECT_EQ(bar()->startSharingWindow()->selectAsDel(), bar());
    bar()->showStartSharingWindow();
    EXPECT_FALSE(bar()->startSharingWindow()->isVisible());
    ScreenCapturePermission::setBackend(nullptr);
}

// The bar's answer to "may the screen be recorded" is the desktop's: YES only while capturing is
// allowed; otherwise NO, and the desktop is asked.
TEST_F(RoomChromeTest, CanRecordAnswersWhetherTheScreenMayBeCaptured)
{
    auto capture = std::make_shared<ScriptedCapture>();
    ScreenCapturePermission::setBackend(capture);
    const struct
    {
        bool allowed;
        bool answer;
        int questions;
    } cases[] = {{true, true, 0}, {false, false, 1}, {true, true, 1}, {false, false, 2}};
    for (const auto &c : cases) {
        capture->allowed = c.allowed;
        EXPECT_EQ(bar()->canRecord(), c.answer) << c.allowed;
        EXPECT_EQ(capture->questions, c.questions) << c.allowed;
    }
    // The user declining shows nothing more; a desktop that could not give pictures has its
    // reason told in the prompt strip.
    EXPECT_TRUE(room->messageArray().isEmpty());
    capture->refusal = "as.unavailable.info";
    EXPECT_FALSE(bar()->canRecord());
    ASSERT_TRUE(waitFor([&] { return !room->messageArray().isEmpty(); }));
    EXPECT_EQ(room->messageArray().constFirst(), Localized::string("as.unavailable.info"));
    EXPECT_EQ(child->brocastMsgTF()->text(), "当前桌面无法提供屏幕画面，暂时不能共享");
    ScreenCapturePermission::setBackend(nullptr);
}

TEST_F(RoomChromeTest, StoppingMyShareFreesTheMediaTokenAndItsWindows)
{
    enter(1, "王老师", "teacher");
    RoomManager *manager = RoomManager::shareRoomManager();
    manager->RoomSetPresentor(1);
    auto *dialog = new StartSharingWindow(bar());
    bar()->setStartSharingWindow(dialog);
    auto *anno = new AsAnnoWindow(dialog);
    anno->resize(200, 200);
    anno->show();
    drawStroke(anno);
    dialog->setAsAnnoWindow(anno);
    auto *area = new AreaAsWindow(dialog);
    auto *size = new QWidget(area, Qt::Tool);
    size->show();
    area->setSelectSizeWindow(size);
    area->show();
    dialog->setAreaAsWindow(area);
    dialog->startAsRunning();
    bar()->onAsSharing();
    ASSERT_TRUE(manager->IsAsRunning());
    int frameResets = 0;
    room->setResetWindowFrameHandler([&] { ++frameResets; });

    bar()->clickStopAs();
    EXPECT_FALSE(manager->IsAsRunning());
    EXPECT_TRUE(manager->SetAsRunning()) << "the token is free for the next share";
    manager->ClearAsLodRunning();
    EXPECT_FALSE(bar()->isStartAS());
    EXPECT_EQ(frameResets, 1);
    EXPECT_EQ(anno->annoCount(), 0);
    EXPECT_FALSE(anno->isVisible());
    EXPECT_FALSE(dialog->asAnnoWindow());
    EXPECT_FALSE(size->isVisible());
    EXPECT_FALSE(area->isVisible());
    EXPECT_FALSE(dialog->areaAsWindow());
    // The stage is back over the page strip.
    EXPECT_EQ(room->stageView()->geometry().bottom() + 1, room->noteView()->geometry().top());
}

TEST_F(RoomChromeTest, WindowsOfTheBarHideWhenTheClassIsLeft)
{
    enter(1, "王老师", "teacher");
    bar()->docButton()->click();
    bar()->userListBtn()->click();
    ASSERT_TRUE(bar()->docManageWindow() && bar()->docManageWindow()->isVisible());
    ASSERT_TRUE(bar()->userListWindow() && bar()->userListWindow()->isVisible());
    EXPECT_EQ(bar()->userListWindow()->userList().size(), 1);

    room->closeMainWindow();
    EXPECT_FALSE(bar()->docManageWindow()->isVisible());
    EXPECT_FALSE(bar()->userListWindow()->isVisible());

    // A second click on the document button while it shows closes it.
    bar()->docButton()->click();
    EXPECT_TRUE(bar()->docManageWindow()->isVisible());
    bar()->docButton()->click();
    EXPECT_FALSE(bar()->docManageWindow()->isVisible());
}

TEST_F(RoomChromeTest, UnreadDotsFollowTheChat)
{
    enter(1, "王老师", "teacher");
    NotificationCenter::defaultCenter().postNotificationName(NotificationNames::MsgReadNoti,
                                                             {{"showLogo", true}});
    EXPECT_TRUE(bar()->chatUnreadLogo()->isVisibleTo(bar()));
    EXPECT_FALSE(bar()->stuUnreadLogo()->isHidden());
    NotificationCenter::defaultCenter().postNotificationName(NotificationNames::MsgReadNoti,
                                                             {{"showLogo", false}});
    EXPECT_TRUE(bar()->chatUnreadLogo()->isHidden());
    EXPECT_TRUE(bar()->stuUnreadLogo()->isHidden());
}

TEST_F(RoomChromeTest, TheHandRaiseButtonTakesTheFirstClickThroughTheOverlay)
{
    window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get(), TestWait::deadlineMs()));
    RoomPeer &teacher = openPeer(1, "王老师", "teacher");
    enter(7, "小明", "student");
    QTest::mouseClick(child->handRaiseButton(), Qt::LeftButton);
    // Checked at once: the count goes down every second from here.
    EXPECT_EQ(room->handupCount(), 15);
    ASSERT_TRUE(waitFor([&] { return teacher.events.has("OnRoomHandup 7 "); }));
}

TEST_F(RoomChromeTest, TheTileMenuHidesWhenThePointerLeavesIt)
{
    QWidget *menu = room->videoOperaView();
    menu->show();
    sendEnter(menu);
    EXPECT_TRUE(room->isInVideoOperation());
    sendLeave(menu);
    EXPECT_FALSE(room->isInVideoOperation());
    EXPECT_TRUE(menu->isHidden());
}
