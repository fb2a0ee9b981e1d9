/*
 * Passes microphone, speaker and camera actions on to the shared RoomManager. The manager is
 * looked up afresh for each device action and never stored, so an action does nothing while there
 * is none. Camera listing goes to CameraList instead, and the capture methods are inert defaults
 * for a subclass to override.
 */
#include "stage/StageDevices.h"

#include "bridge/RoomManager.h"

void StageDevices::openMic()
{
    if (auto *manager = RoomManager::shareRoomManager())
        manager->AudioOpenMic();
}

void StageDevices::closeMic()
{
    if (auto *manager = RoomManager::shareRoomManager())
        manager->AudioCloseMic();
}

void StageDevices::openSpeaker()
{
    if (auto *manager = RoomManager::shareRoomManager())
        manager->AudioOpenSpeaker();
}

void StageDevices::openCamera()
{
    if (auto *manager = RoomManager::shareRoomManager())
        manager->VideoOpenCamera();
}

void StageDevices::closeCamera()
{
    if (auto *manager = RoomManager::shareRoomManager())
        manager->VideoCloseCamera();
}

bool StageDevices::activateVideo(int64_t userId)
{
    auto *manager = RoomManager::shareRoomManager();
    // False both when there is no manager and when the manager refuses, so a caller can't tell the
    // two apart.
    return manager && manager->VideoActive(userId, true);
}

void StageDevices::displayVideo(int64_t userId)
{
    if (auto *manager = RoomManager::shareRoomManager())
        manager->VideoDisplayVideo(userId);
}

QList<CameraList::Camera> StageDevices::cameras()
{
    return CameraList::systemCameras();
}

bool StageDevices::startCapture(IVideoDataSink *, const QString &, int32_t, int32_t, int32_t)
{
    return false;
}

bool StageDevices::startNamedCapture(IVideoDataSink *, const QString &, int32_t, int32_t, int32_t)
{
    return false;
}

void StageDevices::stopCapture() {}
