#pragma once

#include "chat/ChatMainView.h"
#include "documents/LodView.h"
#include "room/TabBarView.h"
#include "ui/ProgressHUD.h"

#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QWidget>

// The child room view over the room view: the side tab bar, the chat panel, the media-file view,
// the student's hand-raise button, the prompt strip and the two tip boxes. The room controller
// places and drives them; this controller builds them and forwards the hand-raise button. One per
// process, reached through shareRoomUI(). It has no collapsed tab bar, tool box, buzzer panels or
// medal animations.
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
    QPushButton *handRaiseButton() const { return m_handRaiseButton; }
    QLabel *handRaiseImageView() const { return m_handRaiseImageView; }
    QLabel *handRaiseLabel() const { return m_handRaiseLabel; }
    LodView *lodView() const { return m_lodView; }
    ChatMainView *chatView() const { return m_chatView; }
    QWidget *tipsView() const { return m_tipsView; }
    QLabel *tipsLabel() const { return m_tipsLabel; }

    // The hand-raise button's action: the room controller does the work.
    void handRaiseButtonClick();

protected:
    // The hand-raise button and its picture and count stay at the bottom right.
    void resizeEvent(QResizeEvent *event) override;
    // The view lies over the room view and is transparent: it takes the pointer only where one
    // of its own views shows, and lets it through everywhere else.
    bool eventFilter(QObject *watched, QEvent *event) override;
    void childEvent(QChildEvent *event) override;

private:
    void updateMask();

    QPointer<ProgressHUD> m_offlineView;
    QPointer<QWidget> m_brocastMsgView;
    QPointer<QLabel> m_brocastMsgTF;
    QPointer<QWidget> m_preTipView;
    QPointer<TabBarView> m_tabbarView;
    QPointer<QPushButton> m_handRaiseButton;
    QPointer<QLabel> m_handRaiseImageView;
    QPointer<QLabel> m_handRaiseLabel;
    QPointer<LodView> m_lodView;
    QPointer<ChatMainView> m_chatView;
    QPointer<QWidget> m_tipsView;
    QPointer<QLabel> m_tipsLabel;
};
