#include "participants/UserListWindow.h"
#include "platform/AudioDeviceMonitor.h"
#include "platform/NotificationCenter.h"
#include "platform/NotificationNames.h"
#include "room/ChildRoomViewController.h"
#include "room/RoomViewController.h"
#include "room/TabBarView.h"
#include "tools/ClassBell.h"
#include "tools/StudentClassReport.h"

#include <QDebug>
#include <QHash>

#include <cmath>
#include <cstdio>

void RoomViewController::observeMedalsAndPraise()
{
    // The child room window's tool box opens its tools through this room.
    ToolBoxView::setToolBoxHost(this, this);
    NotificationCenter &center = NotificationCenter::defaultCenter();
    center.addObserver(this, NotificationNames::GetMadelNotify, [this](const QVariantMap &info) {
        getMadelNotify(info);
    });
    center.addObserver(this, NotificationNames::GetCurrentThumsView, [this](const QVariantMap &) {
        getCurrentThumsView();
    });
    center.addObserver(this, NotificationNames::GetPraiseNotify, [this](const QVariantMap &) {
        getPraiseNotify();
    });
}

void RoomViewController::OnRequestResultString(const std::string &strUserId,
                                               const std::string &strJson)
{
    ChildRoomViewController *child = childRoom();
    if (child && child->tabbarView()->userListWindow())
        child->tabbarView()->userListWindow()->OnRequestResultString(strUserId, strJson);
    bool ok = false;
    const qlonglong id = QString::fromStdString(strUserId).toLongLong(&ok);
    if (ok && id == m_myUserId && m_studentReport)
        m_studentReport->OnRequestResultString(strUserId, strJson);
}

// Medals play one after another in arrival order: the first entry of the queue is the one on
// show, and the medal view's end of an animation takes it off.
void RoomViewController::getMadelNotify(const QVariantMap &userInfo)
{
    // A receiver who has left keeps the name the notice gives, or else the id.
    QString name = userInfo.value("toUserName").toString();
    if (name.isEmpty())
        name = userInfo.value("toUserID").toString();
    // A flood of medals keeps the queue bounded: medals beyond it are not shown.
    if (m_medalArray.size() >= MedalQueueLimit)
        return;
    m_medalArray.append(QVariantMap{{"id", userInfo.value("toUserID")}, {"name", name}});
    if (m_medalArray.size() != 1)
        return;
    if (ChildRoomViewController *child = childRoom()) {
        child->medalView()->show();
        child->medalView()->setMedalViewProcess(name);
    }
}

void RoomViewController::getCurrentThumsView()
{
    if (m_medalArray.isEmpty())
        return;
    m_medalArray.removeFirst();
    if (m_medalArray.isEmpty())
        return;
    if (ChildRoomViewController *child = childRoom()) {
        child->medalView()->show();
        child->medalView()->setMedalViewProcess(
            m_medalArray.first().toMap().value("name").toString());
    }
}

void RoomViewController::getPraiseNotify()
{
    if (ChildRoomViewController *child = childRoom())
        child->emitterView()->sendUpEmitter();
}

void RoomViewController::OnRoomClassAlarm(uint32_t /*time*/)
{
    ClassBell::ring();
}

void RoomViewController::OnLayoutSync(const LayoutInfo &layout)
{
    qInfo().noquote() << QString::asprintf(
        "0LayoutInfo:module=%d,state=%d,top=%.2f,left=%.2f,width=%.2f,height=%.2f",
        layout.m_module,
        layout.m_state,
        double(layout.m_ft),
        double(layout.m_fl),
        double(layout.m_fw),
        double(layout.m_fh));
    resetLodView(&layout);
}

uint32_t RoomViewController::getDefaultOutputDeviceID(int64_t output) const
{
    const int kind = output != 0 ? AudioDeviceMonitor::Output : AudioDeviceMonitor::Input;
    const std::optional<AudioDeviceState> device = AudioDeviceMonitor::shared().defaultDevice(kind);
    if (!device || device->device.isEmpty()) {
        std::fputs("Cannot find default output device!\n", stdout);
        return 0;
    }
    // The sound system names its devices; the id is a stable number for the name, never 0.
    const uint32_t id = uint32_t(qHash(device->device));
    return id == 0 ? 1 : id;
}

float RoomViewController::getVolume(int64_t output) const
{
    const uint32_t deviceId = getDefaultOutputDeviceID(output);
    if (deviceId == 0) {
        std::fputs("Unknown device\n", stdout);
        return 0;
    }
    const int kind = output != 0 ? AudioDeviceMonitor::Output : AudioDeviceMonitor::Input;
    const std::optional<AudioDeviceState> device = AudioDeviceMonitor::shared().defaultDevice(kind);
    if (!device) {
        std::printf("No volume returned for device 0x%0x\n", deviceId);
        return 0;
    }
    // The program's one rule for reported volumes, the one the settings windows read by.
    return AudioDeviceMonitor::readableVolume(device->volume);
}
