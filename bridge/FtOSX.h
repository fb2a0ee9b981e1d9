/*
 * Adapts the library's file-transfer callbacks to the facade. The object's only state is the
 * RoomManager pointer, so it keeps no list of files or progress.
 */
#pragma once

#include "frameworks/libPramoxOSX/include/IFtEvent.h"

class RoomManager;

// Forwards the library's file-transfer events to the facade's file-transfer receiver.
class FtOSX final : public IFtEvent
{
public:
    explicit FtOSX(RoomManager *manager);

    void OnFtJoinConfirm(bool success) override;
    void OnFtSettingUpdate(bool enable, uint32_t maxSingleSize) override;
    void OnFtNewFile(uint32_t fileId,
                     const std::string &fileName,
                     uint32_t fileSize,
                     int64_t fileOwner) override;
    void OnFtRemoveFile(uint32_t fileId) override;
    void OnFtUploadProgress(uint32_t fileId, int32_t percent) override;
    void OnFtDownloadProgress(uint32_t fileId, int32_t percent) override;

private:
    // Held but not owned: the class has no destructor to release it.
    RoomManager *m_manager;
};
