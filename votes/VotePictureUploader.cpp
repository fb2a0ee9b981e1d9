/*
 * Keeps the one uploader the program shares and tells whether a question has local pictures to
 * send.
 */
#include "votes/VotePictureUploader.h"

#include "votes/VoteEditRules.h"

namespace {

std::shared_ptr<VotePictureUploader> &installedVotePictureUploader()
{
    static std::shared_ptr<VotePictureUploader> uploader;
    return uploader;
}

} // namespace

std::shared_ptr<VotePictureUploader> VotePictureUploader::shared()
{
    return installedVotePictureUploader();
}

void VotePictureUploader::setShared(std::shared_ptr<VotePictureUploader> uploader)
{
    installedVotePictureUploader() = std::move(uploader);
}

bool VotePictureUploader::needsUpload(const VoteQaModel &model)
{
    if (!model.qInfoBean.quesImagePath.isEmpty())
        return true;
    // The stem's picture counts for both kinds, but a text question may still carry picture
    // options, and local files left in those do not count.
    if (model.type != VoteQaModel::PictureOptions)
        return false;
    for (const auto &option : model.imageAnsList) {
        if (!option.ansImagePath.isEmpty())
            return true;
    }
    return false;
}
