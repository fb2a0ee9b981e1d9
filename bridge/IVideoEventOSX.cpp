/*
 * Passes class video events on to whichever video receiver the RoomManager holds at the moment of
 * the call. Nothing is queued or remembered: with no receiver set, a notice is dropped and a
 * question gets a fixed answer of false or 0. Capture control and device listing are such
 * questions, and their results go straight back to the caller. The camera-opened event is the
 * exception to direct forwarding, since it first goes through the manager's permission request and
 * continues in a callback.
 */
#include "bridge/IVideoEventOSX.h"

#include "bridge/RoomManager.h"

IVideoEventOSX::IVideoEventOSX(RoomManager *manager)
    : m_manager(manager)
{}

void IVideoEventOSX::OnVideoJoinConfirm(int32_t result)
{
    // The receiver is fetched once into a local, so the null test and the call use the same value;
    // the other methods here follow this pattern.
    if (const auto receiver = m_manager->videoReceiver())
        receiver->OnVideoJoinConfirm(result);
}

void IVideoEventOSX::OnVideoCameraAvailiable(bool available)
{
    if (const auto receiver = m_manager->videoReceiver())
        receiver->OnVideoCameraAvailiable(available);
}

// The receiver hears of the open camera whatever the answer; a denial then shows the alert.
void IVideoEventOSX::OnVideoCameraOpened()
{
    // The lambda captures this local copy and not the adapter itself, so the answer can be handled
    // without touching the adapter. The manager must still exist when the answer arrives.
    RoomManager *manager = m_manager;
    manager->askPermission(PermissionDevice::Camera, [manager](bool granted) {
        // Looked up inside the callback, so the event goes to the receiver set when the answer
        // comes, not the one set when permission was asked.
        if (const auto receiver = manager->videoReceiver())
            receiver->OnVideoCameraOpened();
        if (!granted)
            manager->presentPermissionAlert(PermissionDevice::Camera);
    });
}

void IVideoEventOSX::OnVideoCameraClosed()
{
    if (const auto receiver = m_manager->videoReceiver())
        receiver->OnVideoCameraClosed();
}

void IVideoEventOSX::OnVideoJoin(const UserInfo *user)
{
    if (const auto receiver = m_manager->videoReceiver())
        receiver->OnVideoJoin(user);
}

void IVideoEventOSX::OnVideoLeave(int64_t userId)
{
    if (const auto receiver = m_manager->videoReceiver())
        receiver->OnVideoLeave(userId);
}

void IVideoEventOSX::OnVideoActived(const UserInfo *user, bool bActived)
{
    if (const auto receiver = m_manager->videoReceiver())
        receiver->OnVideoActived(user, bActived);
}

void IVideoEventOSX::OnVideoDisplay(const UserInfo *user)
{
    if (const auto receiver = m_manager->videoReceiver())
        receiver->OnVideoDisplay(user);
}

void IVideoEventOSX::OnVideoUndisplay(int64_t userId)
{
    if (const auto receiver = m_manager->videoReceiver())
        receiver->OnVideoUndisplay(userId);
}

void IVideoEventOSX::OnVideoSyncDisplay(bool sync, const std::vector<int64_t> &users)
{
    if (const auto receiver = m_manager->videoReceiver())
        receiver->OnVideoSyncDisplay(sync, users);
}

void IVideoEventOSX::OnVideoData4Render(int64_t userId,
                                        int32_t nWidth,
                                        int32_t nHeight,
                                        uint32_t dwFrameFormat,
                                        float fDisplayRatio,
                                        const uint8_t *pData,
                                        int32_t iLen)
{
    // The frame pointer and its length pass through without a copy or a check, so the pixels
    // remain in the caller's buffer.
    if (const auto receiver = m_manager->videoReceiver())
        receiver->OnVideoData4Render(
            userId, nWidth, nHeight, dwFrameFormat, fDisplayRatio, pData, iLen);
}

bool IVideoEventOSX::OnVideoStartCaptureVideo(IVideoDataSink *sink,
                                              const std::string &strUniqueName,
                                              int32_t width,
                                              int32_t height,
                                              int32_t fps)
{
    const auto receiver = m_manager->videoReceiver();
    // With no receiver the answer is false, so the caller is not told that capture began when
    // nobody handled it.
    return receiver ? receiver->OnVideoStartCaptureVideo(sink, strUniqueName, width, height, fps)
                    : false;
}

bool IVideoEventOSX::OnVideoStopCaptureVideo()
{
    const auto receiver = m_manager->videoReceiver();
    return receiver ? receiver->OnVideoStopCaptureVideo() : false;
}

int32_t IVideoEventOSX::OnVideoNumberOfCaptureDevices()
{
    const auto receiver = m_manager->videoReceiver();
    // Zero devices without a receiver agrees with OnVideoGetDevice, which then returns false for
    // any index.
    return receiver ? receiver->OnVideoNumberOfCaptureDevices() : 0;
}

bool IVideoEventOSX::OnVideoGetDevice(int32_t index,
                                      std::string &strShortName,
                                      std::string &strUniqueName)
{
    const auto receiver = m_manager->videoReceiver();
    // Without a receiver both name strings stay as the caller passed them, so they mean something
    // only after a true return.
    return receiver ? receiver->OnVideoGetDevice(index, strShortName, strUniqueName) : false;
}
