#pragma once

#include <cstdint>
#include <string>

// Receiver of the file-transfer events; every method defaults to doing nothing. Called on the
// main thread, inside the heart beat.
class FtDelegate
{
public:
    virtual ~FtDelegate() = default;

    virtual void OnFtJoinConfirm(bool /*success*/) {}
    virtual void OnFtSettingUpdate(bool /*enable*/, uint32_t /*maxSingleSize*/) {}
    virtual void OnFtNewFile(uint32_t /*fileId*/,
                             const std::string & /*fileName*/,
                             uint32_t /*fileSize*/,
                             int64_t /*fileOwner*/)
    {}
    virtual void OnFtRemoveFile(uint32_t /*fileId*/) {}
    virtual void OnFtUploadProgress(uint32_t /*fileId*/, int32_t /*percent*/) {}
    virtual void OnFtDownloadProgress(uint32_t /*fileId*/, int32_t /*percent*/) {}
};
