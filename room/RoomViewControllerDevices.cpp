#include "DeviceDetection/DeviceSettingsWindow.h"
#include "DeviceDetection/StuVideoSettingWindow.h"
#include "DeviceDetection/VideoSettingWindow.h"
#include "room/CustomTitleView.h"
#include "room/RoomViewController.h"

#include <QEvent>
#include <QPointer>
#include <QShowEvent>

#include <functional>

namespace {

// Calls back when the watched window is hidden by the program (closed), not when the system
// hides it (minimised).
class RoomWindowCloseWatch : public QObject
{
public:
    RoomWindowCloseWatch(QWidget *window, std::function<void()> closed)
        : QObject(window)
        , m_closed(std::move(closed))
    {
        window->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched == parent() && event->type() == QEvent::Hide && !event->spontaneous())
            m_closed();
        return QObject::eventFilter(watched, event);
    }

private:
    std::function<void()> m_closed;
};

} // namespace

void RoomViewController::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    QWidget *roomWindow = window();
    if (roomWindow == this || (m_roomWindowWatch && m_roomWindowWatch->parent() == roomWindow))
        return;
    delete m_roomWindowWatch;
    // The window may outlive the room (it is hidden once more as it goes).
    m_roomWindowWatch
        = new RoomWindowCloseWatch(roomWindow, [room = QPointer<RoomViewController>(this)] {
              if (room)
                  room->closeDeviceSettingsWindows();
          });
}

void RoomViewController::closeDeviceSettingsWindows()
{
    if (!m_titleView)
        return;
    if (VideoSettingWindow *settings = m_titleView->videoSettingWindow())
        settings->hide();
    if (StuVideoSettingWindow *settings = m_titleView->stuVideoSettingWindow())
        settings->hide();
}
