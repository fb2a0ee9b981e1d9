#pragma once

#include "chat/ScreenCutViewController.h"
#include "ui/CaptureScreenWindow.h"
#include "ui/CustomButton.h"
#include "ui/CustomPopOver.h"
#include "ui/PhotoRemindWindowController.h"
#include "ui/PictureButton.h"

#include <QByteArray>
#include <QListWidget>
#include <QPointer>
#include <QStringList>
#include <QWidget>

#include <cstdint>
#include <functional>

// The chat panel. It shows the class's announcements (the "AddBroadcastMsg" notification) as
// plain lines, and offers the screen cut: its button opens a pop-up with the two ways of cutting
// (room windows left in place or minimised), then the full-screen cut window; the cut picture is
// uploaded and sent to the public chat as a picture message.
class ChatMainView
    : public QWidget
    , public CaptureImageDelegate
{
    Q_OBJECT
public:
    // Pictures above this size are compressed, after the user agrees, before they are uploaded.
    static constexpr qint64 LargestUnpromptedBytes = 2000000;
    static constexpr qint64 CompressAimKB = 2000;

    explicit ChatMainView(const QRect &frame, QWidget *parent = nullptr);
    ~ChatMainView() override;

    // 2 reloads the private list, 0 the public list; other values neither.
    void updateChatData(int32_t list);
    void enableSendMessage() {}
    void addBroadcastMsg(const QString &message);
    const QStringList &broadcastMessages() const { return m_broadcastMessages; }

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
    // Sends the uploaded picture's addresses as a picture message; an empty list sends nothing.
    void sendImageMethod(const QStringList &addresses);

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

private:
    void chooseCut(int choice);
    void sendPictureData(const QByteArray &data, const QString &name);
    void uploadPicture(const QByteArray &data, const QString &name, const QString &specs);
    void restoreWindowsAfterCut();

    std::function<bool()> m_sharerToolWindowVisible;
    QStringList m_broadcastMessages;
    QPointer<QListWidget> m_listView;
    QPointer<PictureButton> m_screenButton;
    QPointer<CustomPopOver> m_screenPopover;
    QPointer<ScreenCutViewController> m_screenCutController;
    QPointer<CaptureScreenWindow> m_captureWindow;
    QPointer<PhotoRemindWindowController> m_remindWindow;
};
