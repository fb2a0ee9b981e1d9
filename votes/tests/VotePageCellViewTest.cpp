/*
 * Tests the row of the paper list and the message overlay through their getters and through mouse
 * events. The row is turned into one line of text, names with x positions, so a single comparison
 * per state covers which parts are visible and where they stand. The overlay is laid over a window
 * with a button, and an event filter and signal spies on what lies beneath tell whether input gets
 * past it.
 */
#include "votes/VoteCompleteView.h"
#include "votes/VotePageCellView.h"

#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// What a row shows: the visible buttons and label by name with their x, from left to right.
QString shownRow(const VotePageCellView &cell)
{
    QList<std::pair<int, QString>> shown;
    const std::pair<QWidget *, const char *> parts[] = {
        {cell.publishButton(), "publish"},
        {cell.editButton(), "edit"},
        {cell.previewButton(), "preview"},
        {cell.deleteButton(), "delete"},
        {cell.exportButton(), "export"},
        {cell.stateLabel(), "label"},
    };
    for (const auto &[widget, name] : parts) {
        // isHidden tells whether the part itself was hidden. isVisible would be false for all of
        // them, because the tests never show the row.
        if (!widget->isHidden())
            shown.append({widget->x(), QString::fromLatin1(name)});
    }
    // Pairs compare by x first, so the parts come out from left to right whatever their order in
    // the array. Parts at the same x would be ordered by name.
    std::sort(shown.begin(), shown.end());
    QStringList text;
    for (const auto &[x, name] : shown)
        text << QStringLiteral("%1@%2").arg(name).arg(x);
    return text.join(' ');
}

} // namespace

TEST(VotePageCellViewTest, EachStatePlacesItsButtonsFromTheRight)
{
    struct Case
    {
        int64_t status;
        const char *row;
        const char *publishTitle;
        const char *previewTitle;
        const char *label;
    };
    // An empty title or label stands for a part that is hidden in that state, so its text is not
    // compared. In state 4, for example, the publish button is gone and the label moves right to
    // 470.
    const Case cases[] = {
        {1, "publish@370 edit@450 preview@510 export@570 delete@630", "发布试卷", "预览", ""},
        {2, "label@390 publish@490 preview@570 export@630", "结束答题", "查看", "答题中"},
        {3, "label@390 publish@490 preview@570 export@630", "发布结果", "查看", "答题已结束"},
        {4, "label@470 preview@570 export@630", "", "查看", "结果已发布"},
    };
    // One row reused through the states in both directions: nothing of a state leaks.
    VotePageCellView cell;
    for (int pass = 0; pass < 2; ++pass) {
        for (int i = 0; i < 4; ++i) {
            // The first pass runs through 1, 2, 3, 4 and the second through 4, 3, 2, 1. A part
            // hidden or retitled for one state therefore has to be restored when the row goes back
            // as well as when it goes on.
            const Case &c = cases[pass == 0 ? i : 3 - i];
            cell.updateStatus(c.status);
            EXPECT_EQ(shownRow(cell), c.row) << c.status;
            if (*c.publishTitle) {
                EXPECT_EQ(cell.publishButton()->text(), QString::fromUtf8(c.publishTitle));
            }
            EXPECT_EQ(cell.previewButton()->text(), QString::fromUtf8(c.previewTitle));
            if (*c.label) {
                EXPECT_EQ(cell.stateLabel()->text(), QString::fromUtf8(c.label));
            }
            const QColor fill = cell.previewButton()->backgroundColor();
            // Both sides are booleans: the preview button's fill must have a blue part above 200
            // in states 2 to 4 and must not in state 1.
            EXPECT_EQ(fill.blue() > 200, c.status != 1) << c.status;
        }
    }
    // Other values only store the state.
    const QString before = shownRow(cell);
    for (int64_t odd : {int64_t(0), int64_t(5), int64_t(-1)}) {
        cell.updateStatus(odd);
        EXPECT_EQ(cell.status(), odd);
        EXPECT_EQ(shownRow(cell), before);
    }
}

TEST(VotePageCellViewTest, ButtonsRunTheirOwnCallbackOrNothing)
{
    VotePageCellView cell;
    // State 1 is the only one that shows all five buttons.
    cell.updateStatus(1);
    QStringList ran;
    cell.publishButton()->click(); // no callback yet
    cell.setPublishCallBack([&] { ran << "publish"; });
    cell.setEditCallBack([&] { ran << "edit"; });
    cell.setPreviewCallBack([&] { ran << "preview"; });
    cell.setDeleteCallBack([&] { ran << "delete"; });
    cell.setExportCallBack([&] { ran << "export"; });
    for (CustomButton *button : {cell.publishButton(),
                                 cell.editButton(),
                                 cell.previewButton(),
                                 cell.deleteButton(),
                                 cell.exportButton()})
        button->click();
    // One entry per button also shows that the click made before the callbacks were set was not
    // kept for later.
    EXPECT_EQ(ran, QStringList({"publish", "edit", "preview", "delete", "export"}));
}

namespace {

// Counts the presses that reach a widget.
struct PressCounter : QObject
{
    int presses = 0;
    // Returning false lets the event go on to the widget, so counting does not change what is
    // delivered.
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::MouseButtonPress)
            ++presses;
        return false;
    }
};

} // namespace

TEST(VoteCompleteViewTest, ThePanelIsCentredAndTheOverlaySwallowsClicks)
{
    QWidget owner;
    owner.resize(700, 500);
    auto *beneath = new QPushButton(&owner);
    beneath->setGeometry(0, 0, 700, 500);
    PressCounter ownerPresses;
    owner.installEventFilter(&ownerPresses);
    // The views on the stack are declared after their parent, so they are destroyed first and take
    // themselves off its list of children. Declared before it, they would be deleted by the owner
    // as well.
    VoteCompleteView view(QRect(0, 0, 700, 500), "导出失败", QString(), false, &owner);
    owner.show();
    // A panel of 300 × 200 in 700 × 500 starts at (700 - 300) / 2 = 200 and (500 - 200) / 2 = 150.
    // The frames checked below are relative to the panel: the picture's x is (300 - 40) / 2 = 130.
    EXPECT_EQ(view.centerBgView()->geometry(), QRect(200, 150, 300, 200));
    EXPECT_EQ(view.imageName(), "vote_failed");
    EXPECT_EQ(view.textLabel()->text(), "导出失败");
    EXPECT_TRUE(view.remindLabel()->text().isEmpty());
    EXPECT_EQ(view.imageView()->geometry(), QRect(130, 54, 40, 40));
    EXPECT_EQ(view.textLabel()->geometry(), QRect(0, 114, 300, 20));
    EXPECT_EQ(view.remindLabel()->geometry(), QRect(0, 164, 300, 20));

    // The overlay lies over the button, and a press on it goes no further.
    EXPECT_EQ(owner.childAt(20, 20), &view);
    // Qt passes a mouse press that a widget ignores on to its parent, where the filter would count
    // it. The overlay therefore has to accept the press, not merely do nothing with it.
    QTest::mouseClick(&view, Qt::LeftButton, {}, QPoint(20, 20));
    EXPECT_EQ(ownerPresses.presses, 0);
    // The fourth argument picks the picture: true gives vote_succeed, false gave vote_failed
    // above.
    VoteCompleteView succeeded(QRect(0, 0, 700, 500), "导出成功", "提示", true, &owner);
    EXPECT_EQ(succeeded.imageName(), "vote_succeed");
    EXPECT_EQ(succeeded.remindLabel()->text(), "提示");
}

TEST(VoteCompleteViewTest, NoClickOrMenuReachesTheWindowBeneath)
{
    QWidget owner;
    owner.resize(700, 500);
    // With this policy a right click that gets through to the owner becomes a signal, which the
    // spy can count.
    owner.setContextMenuPolicy(Qt::CustomContextMenu);
    QSignalSpy menus(&owner, &QWidget::customContextMenuRequested);
    auto *beneath = new QPushButton(&owner);
    beneath->setGeometry(0, 0, 700, 500);
    QSignalSpy clicks(beneath, &QPushButton::clicked);
    auto *view = new VoteCompleteView(QRect(0, 0, 700, 500), "导出成功", "提示", true, &owner);
    owner.show();
    // The clicks below go to the native window, so it has to be on screen before they are sent.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&owner));
    // Beside the panel, and on the panel's message: left and right clicks as the window gets them.
    for (const QPoint at : {QPoint(20, 20), QPoint(350, 275)}) {
        // Sent to the window handle, a click passes through Qt's own search for the widget under
        // the pointer, as a real one does. The point (350, 275) is (150, 125) inside the panel,
        // within the message's frame, which runs from 114 to 133.
        QTest::mouseClick(owner.windowHandle(), Qt::LeftButton, {}, at);
        QTest::mouseClick(owner.windowHandle(), Qt::RightButton, {}, at);
    }
    EXPECT_EQ(clicks.count(), 0);
    EXPECT_EQ(menus.count(), 0);
    // The message in white, the second line in grey (169, 173 and 179 in 256ths).
    EXPECT_EQ(view->textLabel()->palette().color(QPalette::WindowText).rgb(),
              QColor(Qt::white).rgb());
    EXPECT_EQ(view->remindLabel()->palette().color(QPalette::WindowText).rgb(),
              QColor::fromRgbF(0.66015625f, 0.67578125f, 0.69921875f).rgb());
}
