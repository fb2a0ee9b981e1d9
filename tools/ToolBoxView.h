#pragma once

#include "ui/HoverButton.h"

#include <QLabel>
#include <QList>
#include <QPointer>
#include <QStringList>
#include <QWidget>

#include <cstdint>

struct UserInfo;

// What the tool box asks of the room: each tool's opening operation. The room refuses an opening
// while the tool runs; the tool box itself checks nothing.
class ToolBoxHost
{
public:
    virtual ~ToolBoxHost() = default;
    virtual void showVoteWindowController() {}
    virtual void showAnsCardWindowController() = 0;
    virtual void showRollCallWindowController() = 0;
    virtual void showResponderView() = 0;
    virtual void showCountDownWindow() = 0;
    virtual void showSelectWindowController() = 0;
    virtual void showLotteryWindowController() = 0;
    virtual void showMsgWindow() = 0;
    virtual void showCollaborativeModeWindow() = 0;
    // The random pick's "all to seats": puts a student on an interactive seat, or offers the seat
    // replacement when the seats are full.
    virtual void userGoRostrumOrAskView(const UserInfo * /*user*/) {}
    // The buzzer list's seat button takes a responder off an interactive seat: the stage lets the
    // user go, then the room writes the remaining interactive seat list.
    virtual void getoffAsker(int64_t /*userId*/) {}
    virtual void userOffAskView(const QStringList & /*entries*/) {}
};

// The teacher's tool box panel in the child room view: twelve tool buttons with their captions.
// The side tab bar shows it and moves it while the pointer is on its button; the panel tells
// whether the pointer is inside it, so that moving from the button into the panel keeps it open,
// and hides itself when the pointer leaves. A press colours the button's caption and opens the
// tool by the button's tag (0-9; the blackboard and red-envelope buttons, 10 and 11, only
// colour); the bell rings the class bell for the whole class.
class ToolBoxView
    : public QWidget
    , public HoverButtonDalegate
{
    Q_OBJECT
public:
    enum Tag {
        VoteTag = 0,
        CardTag = 1,
        RollCallTag = 2,
        ResponderTag = 3,
        CountDownTag = 4,
        PickTag = 5,
        LotteryTag = 6,
        BellTag = 7,
        BroadcastTag = 8,
        CollaborativeTag = 9,
        BlackBoardTag = 10,
        RedPacketsTag = 11,
    };
    static constexpr int ButtonCount = 12;

    explicit ToolBoxView(QWidget *parent = nullptr);

    // The room that opens the tools; forgotten when `lifetime` is destroyed.
    static void setToolBoxHost(ToolBoxHost *host, QObject *lifetime);
    static ToolBoxHost *toolBoxHost();

    bool pointerInside() const { return m_pointerInside; }
    void hoverButtonmouseDown(qint64 tag) override;
    void hoverButtonmouseUp(qint64 tag) override;
    void alarmCall();

    // The button and the caption of a tag, or null.
    HoverButton *buttonWithTag(int tag) const;
    QLabel *captionWithTag(int tag) const;

signals:
    void pointerInsideChanged(bool inside);

protected:
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;

private:
    QPointer<QWidget> m_captionView;
    QList<HoverButton *> m_buttons; // in tag order
    bool m_pointerInside = false;
};
