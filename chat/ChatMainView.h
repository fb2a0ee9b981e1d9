#pragma once

#include "chat/BigPhotoWindowController.h"
#include "chat/ChatCells.h"
#include "chat/ChatInfoData.h"
#include "chat/ChatInputView.h"
#include "chat/ChatListView.h"
#include "chat/ScreenCutViewController.h"
#include "ui/CaptureScreenWindow.h"
#include "ui/CustomButton.h"
#include "ui/CustomPopOver.h"
#include "ui/PhotoRemindWindowController.h"
#include "ui/PictureButton.h"

#include <QByteArray>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QStringList>
#include <QWidget>

#include <cstdint>
#include <functional>

// The chat panel: the public and the private list of the chat store in two tabs with an unread
// mark each ("MsgReadNoti" tells the side tab bar), the input with its limits, the send button
// with the 1.0 s gate, the teacher's mute switch, the announcement and notice lines, and the
// screen cut (its button opens a pop-up with the two ways of cutting, then the full-screen cut
// window; the cut picture is uploaded and sent as a picture message).
class ChatMainView
    : public QWidget
    , public CaptureImageDelegate
{
    Q_OBJECT
public:
    // Pictures above this size are compressed, after the user agrees, before they are uploaded.
    static constexpr qint64 LargestUnpromptedBytes = 2000000;
    static constexpr qint64 CompressAimKB = 2000;
    // A text message within this time of the last accepted one is refused.
    static constexpr qint64 SendGateMilliseconds = 1000;
    // Action codes of the message cells.
    enum CellAction {
        RecallOrDelete = 0,
        DeleteOwn = 1,
        ClearList = 2,
        PrivateChat = 3,
    };

    explicit ChatMainView(const QRect &frame, QWidget *parent = nullptr);
    ~ChatMainView() override;

    // Reloads the list of that kind (0 public, 2 private; others nothing) and sets its unread mark.
    void updateChatData(int32_t list);
    // The own message msgId is sending, sent or not sent (ChatSendState): its line shows it,
    // and a message not sent after all is told as a refused one is.
    void sendStateChanged(const std::string &msgId, int32_t state);
    // Recomputes the input's editability and the send button from the rights.
    void enableSendMessage();
    // The local user may send on the open tab.
    bool canSendMessage() const;
    void addBroadcastMsg(const QString &message);
    const QStringList &broadcastMessages() const { return m_broadcastMessages; }

    // Tabs.
    bool isPrivate() const { return m_isPrivate; }
    void pubChatButtonClick();
    void priChatButtonClick();
    QPushButton *pubChatButton() const { return m_pubChatButton; }
    QPushButton *priChatButton() const { return m_priChatButton; }
    QLabel *pubUnreadLogo() const { return m_pubUnreadLogo; }
    QLabel *priUnreadLogo() const { return m_priUnreadLogo; }
    ChatListView *pubTableView() const { return m_pubTableView; }
    ChatListView *priTableView() const { return m_priTableView; }
    ChatListModel *pubModel() const { return m_pubModel; }
    ChatListModel *priModel() const { return m_priModel; }
    QLabel *priPersonLabel() const { return m_priPersonLabel; }
    QWidget *priPersonView() const { return m_priPersonView; }

    // The partner button of the private tab: it shows the partner's name and opens the partner
    // chooser, made anew at every click (an open one is closed first). A choice makes the
    // candidate the partner and closes the chooser.
    QPushButton *priSelectButton() const { return m_priSelectButton; }
    void priSelectButtonClick();
    // The open chooser's pop-over; nullptr when none is open.
    CustomPopOver *priSelectPopover() const { return m_priSelectPopover; }

    // Sending.
    ChatInputView *inputTextView() const { return m_inputTextView; }
    QPushButton *sendButton() const { return m_sendButton; }
    void sendButtonClick();
    // The clock of the send gate, in milliseconds (tests give their own).
    void setClock(std::function<qint64()> clock) { m_clock = std::move(clock); }

    // The teacher's mute switch.
    QPushButton *banButton() const { return m_banButton; }
    void banButtonClick();

    // A message cell's action on a line of the open tab.
    void cellAction(const ChatInfoDataPtr &line, int code);
    // Makes the user the private partner and opens the private tab.
    void privateChatWithUser(int64_t userId, const QString &userName);

    void setVisible(bool visible) override;

    // Hosting and moving. While isAs is set (the panel sits in the floating chat window beside a
    // share) it cannot be dragged; otherwise a press on the panel itself, not on a control, drags
    // it by the pointer's movement on the screen.
    bool isAs() const { return m_isAs; }
    void setIsAs(bool isAs) { m_isAs = isAs; }
    // Hides the panel, then calls the close callback when one is set.
    QPushButton *closeButton() const { return m_closeButton; }
    void closeButtonClick();
    void setCloseCallBack(std::function<void()> callBack) { m_closeCallBack = std::move(callBack); }

    // A double click on a picture line opens its full picture; the window open last.
    void openPicture(const ChatInfoDataPtr &line);
    BigPhotoWindowController *photoWindow() const { return m_photoWindow; }
    // The actions a row's menu offers (codes of CellAction), by whose line it is and who I am.
    static QList<int> rowActions(const ChatInfoData &line, bool teacher);
    // Name clicks on the lists' rows.
    bool eventFilter(QObject *watched, QEvent *event) override;

    // The screen cut.
    PictureButton *screenButton() const { return m_screenButton; }
    void screenButtonClick();
    CustomPopOver *screenPopover() const { return m_screenPopover; }
    ScreenCutViewController *screenCutController() const { return m_screenCutController; }
    // Opens the cut window over the main screen, unless one is open.
    void showCaptureScreenWindow();
    // The open cut window; nullptr when none is open.
    CaptureScreenWindow *captureWindow() const { return m_captureWindow; }
    // The cut window's result: a cut's name and PNG data, or an empty name when cancelled.
    void finishCaptureImage(const QString &name, const QByteArray &data) override;
    // The prompt that offers to compress a large picture; nullptr when none is open.
    PhotoRemindWindowController *remindWindow() const { return m_remindWindow; }
    // Who a picture goes to: fixed when its file or cut is chosen, whatever tab is open when the
    // upload ends.
    struct PictureAudience
    {
        bool isPrivate = false;
        int64_t partnerId = 0;
        QString partnerName;
    };
    PictureAudience currentAudience() const;
    // Sends the uploaded picture's addresses as a picture message to the open tab's audience; an
    // empty list sends nothing, a single address sends nothing and tells the user.
    void sendImageMethod(const QStringList &addresses);
    void sendImageMethod(const QStringList &addresses, const PictureAudience &audience);
    // The picture, emoji and cut buttons act only when the user may send here (and, on the
    // private tab, has a partner).
    bool canSendPicture() const;
    // Sends a chosen picture file (jpg, jpeg, png) to the open tab's audience; an unreadable,
    // empty or oversized file is refused before any upload. False when refused.
    bool choosePictureFile(const QString &path);
    // Opens the picture chooser.
    void photoButtonClick();
    // Opens the emoji picker; a pick goes into the input.
    void emojiButtonClick();
    CustomPopOver *emojiPopover() const { return m_emojiPopover; }
    QPushButton *emojiButton() const { return m_emojiButton; }
    QPushButton *photoButton() const { return m_photoButton; }
    // Picture files larger than this are not read.
    static constexpr qint64 LargestPictureFile = 50 * 1024 * 1024;

    // Whether the local user is sharing the screen from the sharer's tool window, as the room
    // answers it (no room: not sharing).
    bool sharerToolWindowVisible() const;
    void setSharerToolWindowQuery(std::function<bool()> visible)
    {
        m_sharerToolWindowVisible = std::move(visible);
    }
    // The picture message for an upload's addresses: the first is the small picture, the last
    // the full one; fewer than two give an empty picture element.
    static QString pictureMessage(const QStringList &addresses);

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;

private:
    void dragStep(const QPointF &globalPosition);
    void connectList(ChatListView *list);
    void showRowMenu(ChatListView *list, const QPoint &position);
    void applyTabState();
    void placeUnreadMarks();
    void postReadState(bool showLogo);
    void reloadList(int32_t list);
    void refreshPartnerStrip();
    void updateBanButton();
    void textDidChange();
    void addNoticeLine(const QString &text);
    void chooseCut(int choice);
    void
    sendPictureData(const QByteArray &data, const QString &name, const PictureAudience &audience);
    void uploadPicture(const QByteArray &data,
                       const QString &name,
                       const QString &specs,
                       const PictureAudience &audience);
    void restoreWindowsAfterCut();

    std::function<bool()> m_sharerToolWindowVisible;
    std::function<qint64()> m_clock;
    std::function<void()> m_closeCallBack;
    bool m_isAs = false;
    // 1 while a press on the panel drags it, else 0.
    int64_t m_selectType = 0;
    QPointF m_lastLocation;
    QRectF m_selectRect;
    QPointer<QPushButton> m_closeButton;
    QStringList m_broadcastMessages;
    bool m_isPrivate = false;
    bool m_hasSent = false;
    qint64 m_sendDate = 0;
    QPointer<QPushButton> m_pubChatButton;
    QPointer<QPushButton> m_priChatButton;
    QPointer<QLabel> m_pubUnreadLogo;
    QPointer<QLabel> m_priUnreadLogo;
    QPointer<QWidget> m_priPersonView;
    QPointer<QLabel> m_priPersonLabel;
    QPointer<QWidget> m_priSelectView;
    QPointer<QPushButton> m_priSelectButton;
    QPointer<CustomPopOver> m_priSelectPopover;
    QPointer<ChatListView> m_pubTableView;
    QPointer<ChatListView> m_priTableView;
    QPointer<ChatListModel> m_pubModel;
    QPointer<ChatListModel> m_priModel;
    QPointer<ChatInputView> m_inputTextView;
    QPointer<QPushButton> m_sendButton;
    QPointer<QPushButton> m_banButton;
    QPointer<PictureButton> m_screenButton;
    QPointer<CustomPopOver> m_screenPopover;
    QPointer<ScreenCutViewController> m_screenCutController;
    QPointer<CaptureScreenWindow> m_captureWindow;
    QPointer<PhotoRemindWindowController> m_remindWindow;
    QPointer<BigPhotoWindowController> m_photoWindow;
    QPointer<QPushButton> m_emojiButton;
    QPointer<QPushButton> m_photoButton;
    QPointer<CustomPopOver> m_emojiPopover;
    PictureAudience m_cutAudience;
};
