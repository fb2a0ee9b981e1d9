#pragma once

#include "stage/VideoOperationView.h"

#include <QPointer>
#include <QWidget>

#include <cstdint>

// The sharer's tool window during a desktop share. It keeps the raised-hand count it is told,
// the hand-raise pane (hidden while not shown) and a tile operation menu of its own.
class DesktopAsWindow : public QWidget
{
    Q_OBJECT
public:
    explicit DesktopAsWindow(QWidget *parent = nullptr);

    void updateHandUpNumber(int64_t count) { m_handUpNumber = count; }
    int64_t handUpNumber() const { return m_handUpNumber; }
    // Ends the own share: the tab bar stops it and puts the stage back (shareStopped), then the
    // window goes.
    void stopAs();
    // The hand-raise pane inside the window; hidden while it is not shown.
    QWidget *handupViewCol() const { return m_handupView; }
    // Its own tile operation menu, which the room takes back when the share ends.
    QWidget *videoOperationView() const { return m_videoOperationView; }
    void setVideoOperationView(QWidget *view) { m_videoOperationView = view; }
    // Makes the window's own menu on first use (180 × 40, behind the window's other views,
    // hidden), prepares it for my user and places it at the bottom, centred.
    void resetVideoOperaView(int64_t myUserId);
    VideoOperationView *ownOperationView() const { return m_ownOperationView; }

signals:
    void shareStopped();

private:
    int64_t m_handUpNumber = 0;
    QPointer<QWidget> m_handupView;
    QPointer<QWidget> m_videoOperationView;
    QPointer<VideoOperationView> m_ownOperationView;
};
