/*
 * Lays out picture buttons with captions and turns a press into a call on the registered host. A
 * button reports its tag through the delegate interface; the tag finds the caption to colour and
 * selects the tool to open. The button table is in screen order, while the button list and the
 * caption labels are in tag order, so the constructor has to map one onto the other. The host sits
 * in one static slot shared by all panels, and without a live host a press still colours its
 * caption.
 */
#include "tools/ToolBoxView.h"

#include "bridge/RoomManager.h"
#include "platform/ImageCatalogue.h"
#include "platform/Localized.h"
#include "ui/DataConver.h"

#include <QMouseEvent>
#include <QPointer>

namespace {

// The picture name also becomes the button's object name; the caption is a key for Localized, not
// the text shown.
struct ToolButton
{
    int tag;
    const char *picture;
    const char *caption;
};

// In the panel's order, four to a row.
constexpr ToolButton ToolButtons[] = {
    {ToolBoxView::VoteTag, "toolbox-vote", "toolbox.vote"},
    {ToolBoxView::CardTag, "toolbox-card", "toolbox.card"},
    {ToolBoxView::RollCallTag, "toolbox-rollcall", "toolbox.rollcall"},
    {ToolBoxView::BlackBoardTag, "toolbox-blackboard", "toolbox.blackboard"},
    {ToolBoxView::ResponderTag, "toolbox-responder", "toolbox.responder"},
    {ToolBoxView::CountDownTag, "toolbox-countdown", "toolbox.countdown"},
    {ToolBoxView::PickTag, "toolbox-pick", "toolbox.pick"},
    {ToolBoxView::LotteryTag, "toolbox-lottery", "toolbox.lottery"},
    {ToolBoxView::RedPacketsTag, "toolbox-redpackets", "toolbox.redpackets"},
    {ToolBoxView::BellTag, "toolbox-bell", "toolbox.bell"},
    {ToolBoxView::BroadcastTag, "toolbox-broadcast", "toolbox.broadcast"},
    {ToolBoxView::CollaborativeTag, "toolbox-collaborative", "toolbox.collaborative"},
};

constexpr int Cell = 64;
constexpr int Icon = 28;

// ToolBoxHost is no QObject, so a QPointer can't watch it directly. The lifetime object stands in
// for it and must not outlive the host.
struct HostSlot
{
    ToolBoxHost *host = nullptr;
    QPointer<QObject> lifetime;
};

HostSlot &hostSlot()
{
    static HostSlot slot;
    return slot;
}

// Gives null before a host is set and once the lifetime object is gone. The raw pointer stays in
// the slot then, so read it through here and not from the slot.
ToolBoxHost *host()
{
    const HostSlot &slot = hostSlot();
    return slot.lifetime ? slot.host : nullptr;
}

// Replaces the label's whole style sheet, which is why the font size is given again with each
// colour. Null is accepted because captionWithTag() can return it.
void colourCaption(QLabel *caption, const char *colour)
{
    if (caption)
        caption->setStyleSheet(
            QStringLiteral("color: %1; font-size: 12px;").arg(DataConver::getColor(colour).name()));
}

} // namespace

// Replaces host and guard together. A null lifetime leaves the panel without a host, even when
// toolHost is set.
void ToolBoxView::setToolBoxHost(ToolBoxHost *toolHost, QObject *lifetime)
{
    hostSlot() = HostSlot{toolHost, lifetime};
}

ToolBoxHost *ToolBoxView::toolBoxHost()
{
    return host();
}

ToolBoxView::ToolBoxView(QWidget *parent)
    : QWidget(parent)
{
    setObjectName("toolBoxView");
    setAttribute(Qt::WA_StyledBackground);
    setStyleSheet("#toolBoxView { background: #3C424D; border-radius: 2px; }");
    resize(4 * Cell, 3 * Cell);
    // The captions lie in the first subview, in tag order.
    m_captionView = new QWidget(this);
    m_captionView->setGeometry(rect());
    m_captionView->setAttribute(Qt::WA_TransparentForMouseEvents);
    // Filled with nulls first, so that the loop can assign by index.
    m_buttons = QList<HoverButton *>(ButtonCount, nullptr);
    // Made in tag order, so that the captions lie in tag order inside the caption view.
    for (int tag = 0; tag < ButtonCount; ++tag) {
        int position = 0;
        // Finds the tag's place on screen. The search has no end check, so each tag below
        // ButtonCount needs a row in ToolButtons. Tag 4, the countdown, is found at position 5:
        // column 1, row 1, so x = 64 and y = 64.
        while (ToolButtons[position].tag != tag)
            ++position;
        const ToolButton &tool = ToolButtons[position];
        const int x = (position % 4) * Cell;
        const int y = (position / 4) * Cell;
        auto *button = new HoverButton(this);
        button->setObjectName(QString::fromLatin1(tool.picture));
        button->setTag(tag);
        button->setImage(
            ImageCatalogue::imageNamed(QString::fromLatin1(tool.picture), QSize(Icon, Icon)));
        // Centred across the cell: for x = 64 the picture starts at 64 + (64 - 28) / 2 = 82.
        button->setGeometry(x + (Cell - Icon) / 2, y + 10, Icon, Icon);
        button->setDelegate(this);
        m_buttons[tag] = button;
        auto *caption = new QLabel(m_captionView);
        caption->setText(Localized::string(QString::fromLatin1(tool.caption)));
        // The picture is named by its caption for a screen reader.
        button->setAccessibleName(caption->text());
        caption->setAlignment(Qt::AlignCenter);
        // Within the cell the caption runs from 42 to 58, which leaves 6 of the 64 points free
        // below it.
        caption->setGeometry(x, y + 10 + Icon + 4, Cell, 16);
        colourCaption(caption, "8F9399");
    }
    m_captionView->lower();
    hide();
}

HoverButton *ToolBoxView::buttonWithTag(int tag) const
{
    return tag >= 0 && tag < m_buttons.size() ? m_buttons.at(tag) : nullptr;
}

QLabel *ToolBoxView::captionWithTag(int tag) const
{
    // The caption of a button is the one whose position among the captions is the button's tag.
    const QList<QLabel *> captions
        = m_captionView->findChildren<QLabel *>(QString(), Qt::FindDirectChildrenOnly);
    return tag >= 0 && tag < captions.size() ? captions.at(tag) : nullptr;
}

void ToolBoxView::hoverButtonmouseDown(qint64 tag)
{
    colourCaption(captionWithTag(int(tag)), "2F9AFF");
    ToolBoxHost *room = host();
    // Handled before the host check, because the bell goes through RoomManager and works without a
    // host.
    if (tag == BellTag) {
        alarmCall();
        return;
    }
    if (!room)
        return;
    switch (tag) {
    case VoteTag:
        room->showVoteWindowController();
        break;
    case CardTag:
        room->showAnsCardWindowController();
        break;
    case RollCallTag:
        room->showRollCallWindowController();
        break;
    case ResponderTag:
        room->showResponderView();
        break;
    case CountDownTag:
        room->showCountDownWindow();
        break;
    case PickTag:
        room->showSelectWindowController();
        break;
    case LotteryTag:
        room->showLotteryWindowController();
        break;
    case BroadcastTag:
        room->showMsgWindow();
        break;
    case CollaborativeTag:
        room->showCollaborativeModeWindow();
        break;
    default:
        break; // the blackboard and the red envelope have no tool
    }
}

void ToolBoxView::hoverButtonmouseUp(qint64 tag)
{
    colourCaption(captionWithTag(int(tag)), "8F9399");
}

void ToolBoxView::alarmCall()
{
    RoomManager::shareRoomManager()->RoomClassAlarm();
}

void ToolBoxView::enterEvent(QEnterEvent *event)
{
    QWidget::enterEvent(event);
    m_pointerInside = true;
    emit pointerInsideChanged(true);
}

void ToolBoxView::leaveEvent(QEvent *event)
{
    // The panel is hidden and the flag cleared before the signal goes out, so a slot that reads
    // pointerInside() or the visibility gets the new state.
    QWidget::leaveEvent(event);
    hide();
    m_pointerInside = false;
    emit pointerInsideChanged(false);
}

void ToolBoxView::mousePressEvent(QMouseEvent *event)
{
    // A click on the panel outside the buttons brings the room window to the front.
    QWidget::mousePressEvent(event);
    // raise() changes the stacking alone; activateWindow() asks for the keyboard focus.
    window()->raise();
    window()->activateWindow();
}
