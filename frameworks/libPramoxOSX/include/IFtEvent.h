#pragma once

#include <cstdint>
#include <string>

// File-transfer events. This class service offers no file transfer, so none is ever sent.
class IFtEvent
{
public:
    virtual ~IFtEvent() = default;
    virtual void OnFtJoinConfirm(bool success) = 0;
    virtual void OnFtSettingUpdate(bool enable, uint32_t maxSingleSize) = 0;
    virtual void
    OnFtNewFile(uint32_t fileId, const std::string &fileName, uint32_t fileSize, int64_t fileOwner)
        = 0;
    virtual void OnFtRemoveFile(uint32_t fileId) = 0;
    virtual void OnFtUploadProgress(uint32_t fileId, int32_t percent) = 0;
    virtual void OnFtDownloadProgress(uint32_t fileId, int32_t percent) = 0;
};
