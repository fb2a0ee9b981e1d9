/*
 * Relays file-transfer events to the receiver the room manager holds at that moment, looking it up
 * anew for each event and dropping the event when there is none.
 */
#include "bridge/FtOSX.h"

#include "bridge/RoomManager.h"

// The manager is stored unchecked and dereferenced by each handler, so it must be non-null and
// outlive the events.
FtOSX::FtOSX(RoomManager *manager)
    : m_manager(manager)
{}

void FtOSX::OnFtJoinConfirm(bool success)
{
    if (const auto receiver = m_manager->ftReceiver())
        receiver->OnFtJoinConfirm(success);
}

void FtOSX::OnFtSettingUpdate(bool enable, uint32_t maxSingleSize)
{
    if (const auto receiver = m_manager->ftReceiver())
        receiver->OnFtSettingUpdate(enable, maxSingleSize);
}

void FtOSX::OnFtNewFile(uint32_t fileId,
                        const std::string &fileName,
                        uint32_t fileSize,
                        int64_t fileOwner)
{
    // The name is passed by reference, without a copy made here; a receiver needing it later must
    // copy it.
    if (const auto receiver = m_manager->ftReceiver())
        receiver->OnFtNewFile(fileId, fileName, fileSize, fileOwner);
}

void FtOSX::OnFtRemoveFile(uint32_t fileId)
{
    if (const auto receiver = m_manager->ftReceiver())
        receiver->OnFtRemoveFile(fileId);
}

void FtOSX::OnFtUploadProgress(uint32_t fileId, int32_t percent)
{
    if (const auto receiver = m_manager->ftReceiver())
        receiver->OnFtUploadProgress(fileId, percent);
}

void FtOSX::OnFtDownloadProgress(uint32_t fileId, int32_t percent)
{
    if (const auto receiver = m_manager->ftReceiver())
        receiver->OnFtDownloadProgress(fileId, percent);
}
