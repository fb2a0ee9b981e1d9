#pragma once

#include "chat/ChatMainView.h"
#include "documents/LodView.h"
#include "room/MinTabbarView.h"
#include "room/TabBarView.h"
#include "tools/MedalView.h"
#include "tools/ResponderView.h"
#include "tools/StuResponderView.h"
#include "tools/ToolBoxView.h"
#include "tools/VxEmitterView.h"
#include "ui/ProgressHUD.h"

#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QRegion>
#include <QWidget>

// The child room view over the room view: the side and collapsed tab bars, the chat panel, the
// media-file view, the student's hand-raise button, the teacher's tool box, the buzzer panels, the
// medal and praise animations, the prompt strip and the two tip boxes. The room controller places
// and drives them; this controller builds them and forwards the hand-raise button. One per
// process, reached through shareRoomUI().
//
// It is an overlay inside the room window, not a window of its own, so no window has to be made
// key for it: a click on the hand-raise button reaches the button at once, and a click elsewhere
// on it gives the focus back to the room window unless a screen cut is open.
class ChildRoomViewController : public QWidget
{
    Q_OBJECT
public:
    static ChildRoomViewController *shareRoomUI();

    explicit ChildRoomViewController(const QString &nibName = "ChildRoomViewController",
                                     QWidget *parent = nullptr);
    ~ChildRoomViewController() override;

    ProgressHUD *offlineView() const { return m_offlineView; }
    void setOfflineView(ProgressHUD *view);
    QWidget *brocastMsgView() const { return m_brocastMsgView; }
    QLabel *brocastMsgTF() const { return m_brocastMsgTF; }
    QWidget *preTipView() const { return m_preTipView; }
    TabBarView *tabbarView() const { return m_tabbarView; }
    MinTabbarView *minTabbar() const { return m_minTabbar; }
    ToolBoxView *toolBoxView() const { return m_toolBoxView; }
    ResponderView *responderView() const { return m_responderView; }
    StuResponderView *stuResponderView() const { return m_stuResponderView; }
    MedalView *medalView() const { return m_medalView; }
    VxEmitterView *emitterView() const { return m_emitterView; }
    QPushButton *handRaiseButton() const { return m_handRaiseButton; }
    QLabel *handRaiseImageView() const { return m_handRaiseImageView; }
    QLabel *handRaiseLabel() const { return m_handRaiseLabel; }
    LodView *lodView() const { return m_lodView; }
    ChatMainView *chatView() const { return m_chatView; }
    QWidget *tipsView() const { return m_tipsView; }
    QLabel *tipsLabel() const { return m_tipsLabel; }

    // The hand-raise button's action: the room controller does the work.
    void handRaiseButtonClick();
    // Puts a tip in the tip box: the text broken into the lines that fit the box (at most
    // TipsMaximumLines, the last one cut with an ellipsis when more would be needed), the box
    // sized to them and centred in the view. A short tip keeps its text as it is.
    void setTipsText(const QString &text);
    static constexpr int TipsMaximumLines = 3;
    static constexpr int TipsWidth = 360;
    // Where its own views show, in its coordinates: the part of it that takes the pointer.
    QRegion controlsRegion() const;

signals:
    // Its views moved, showed or hid (controlsRegion changed).
    void controlsChanged();

protected:
    // The hand-raise button and its picture and count stay at the bottom right.
    void resizeEvent(QResizeEvent *event) override;
    // The view lies over the room view and is transparent: it takes the pointer only where one
    // of its own views shows, and lets it through everywhere else.
    bool eventFilter(QObject *watched, QEvent *event) override;
    void childEvent(QChildEvent *event) override;
    // Lets go of a place a view left once the room under it has been painted again.
    bool event(QEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;

private:
    void updateMask();
    // Keeps what the moved view no longer covers in the mask until the repaint that Qt has
    // already asked for is done.
    void keepLeftPlace();
    void placeTipsView();

    QPointer<ProgressHUD> m_offlineView;
    QPointer<QWidget> m_brocastMsgView;
    QPointer<QLabel> m_brocastMsgTF;
    QPointer<QWidget> m_preTipView;
    QPointer<TabBarView> m_tabbarView;
    QPointer<MinTabbarView> m_minTabbar;
    QPointer<ToolBoxView> m_toolBoxView;
    QPointer<ResponderView> m_responderView;
    QPointer<StuResponderView> m_stuResponderView;
    QPointer<MedalView> m_medalView;
    QPointer<VxEmitterView> m_emitterView;
    QPointer<QPushButton> m_handRaiseButton;
    QPointer<QLabel> m_handRaiseImageView;
    QPointer<QLabel> m_handRaiseLabel;
    QPointer<LodView> m_lodView;
    QPointer<ChatMainView> m_chatView;
    QPointer<QWidget> m_tipsView;
    QPointer<QLabel> m_tipsLabel;
    // Places views have left that the mask still holds (see keepLeftPlace).
    QRegion m_leftPlaces;
};
