#pragma once

#include <QPointer>
#include <QWidget>

#include <cstdint>

// The sharer's tool window during a desktop share. It keeps the raised-hand count it is told and
// shows no controls.
class DesktopAsWindow : public QWidget
{
    Q_OBJECT
public:
    explicit DesktopAsWindow(QWidget *parent = nullptr);

    void updateHandUpNumber(int64_t count) { m_handUpNumber = count; }
    int64_t handUpNumber() const { return m_handUpNumber; }
    void stopAs() { hide(); }
    // Its own tile operation menu, which the room takes back when the share ends.
    QWidget *videoOperationView() const { return m_videoOperationView; }
    void setVideoOperationView(QWidget *view) { m_videoOperationView = view; }

private:
    int64_t m_handUpNumber = 0;
    QPointer<QWidget> m_videoOperationView;
};
