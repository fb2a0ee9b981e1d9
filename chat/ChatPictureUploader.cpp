/*
 * Keeps one process-wide uploader in a function-local static, made on first use and null until
 * setShared installs one.
 */
#include "chat/ChatPictureUploader.h"

namespace {

std::shared_ptr<ChatPictureUploader> &installed()
{
    static std::shared_ptr<ChatPictureUploader> uploader;
    return uploader;
}

} // namespace

std::shared_ptr<ChatPictureUploader> ChatPictureUploader::shared()
{
    return installed();
}

void ChatPictureUploader::setShared(std::shared_ptr<ChatPictureUploader> uploader)
{
    installed() = std::move(uploader);
}
