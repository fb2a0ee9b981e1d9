/*
 * Carries the choices of the device settings windows into the room, and hides those windows when
 * the window holding the room is closed. Device windows call a host object, which passes each
 * choice or device list straight to a room setter and keeps no copy. Separately, showing the room
 * puts an event filter on its top-level window, and a hide made by the program then runs the
 * closing step.
 */
#include "DeviceDetection/DeviceHost.h"
#include "DeviceDetection/DeviceSettingsWindow.h"
#include "DeviceDetection/StuVideoSettingWindow.h"
#include "DeviceDetection/VideoSettingWindow.h"
#include "frameworks/libPramoxOSX/include/MediaDevices.h"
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
        // The window is also this object's parent, so the watch is destroyed with it, and deleting
        // the watch earlier removes the filter.
        window->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched == parent() && event->type() == QEvent::Hide && !event->spontaneous())
            m_closed();
        // The event is only observed: the base class returns false, so the window still handles
        // its own hide.
        return QObject::eventFilter(watched, event);
    }

private:
    std::function<void()> m_closed;
};

// The device windows' changes, landed in the room's own state as they are asked.
class RoomDeviceHost : public DeviceHost
{
public:
    explicit RoomDeviceHost(RoomViewController *room)
        : m_room(room)
    {}

    void chooseDevice(uint8_t type, int64_t row) override
    {
        // A type other than these three changes nothing.
        switch (type) {
        case DeviceType::Camera:
            m_room->setCameraIndex(row);
            break;
        case DeviceType::Microphone:
            m_room->setMicIndex(row);
            break;
        case DeviceType::Speaker:
            m_room->setSpeakerIndex(row);
            break;
        }
    }
    void setDeviceNames(uint8_t type, const QStringList &names) override
    {
        switch (type) {
        case DeviceType::Camera:
            m_room->setCamerArray(names);
            break;
        case DeviceType::Microphone:
            m_room->setMicArray(names);
            break;
        case DeviceType::Speaker:
            m_room->setSpeakArray(names);
            break;
        }
    }
    void setCameraUniqueName(const QString &name) override { m_room->setStrUniqueName(name); }
    void setClassSetting(ClassSetting setting, int64_t value) override
    {
        m_room->setClassSetting(setting, value);
    }
    void chooseEndClassTime(int64_t row, uint32_t minutes) override
    {
        m_room->setTimeIndex(row);
        m_room->setEndClassTime(minutes);
    }

private:
    // Not owned; the room must outlive the calls made through this host.
    RoomViewController *m_room;
};

} // namespace

std::unique_ptr<DeviceHost> RoomViewController::makeDeviceHost(RoomViewController *room)
{
    return std::make_unique<RoomDeviceHost>(room);
}

void RoomViewController::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    QWidget *roomWindow = window();
    // Show events repeat, so a watch already on this window is kept; a second one would run the
    // closing step twice for one hide.
    if (roomWindow == this || (m_roomWindowWatch && m_roomWindowWatch->parent() == roomWindow))
        return;
    // The room now sits in a different window, and hiding the former one must no longer close the
    // settings.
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
