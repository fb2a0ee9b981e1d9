#pragma once

#include "votes/VoteModels.h"

#include <functional>
#include <memory>

// What the question editor asks of the picture server before it hands a question back: the
// question's stem picture and, for picture options, every option picture that has a local file
// go up, and the server's addresses are written into the question. The application installs the
// uploader it has at start-up.
class VotePictureUploader
{
public:
    virtual ~VotePictureUploader() = default;
    // Completion on the main thread, after this call returns: true when every picture went up
    // (also when none had to).
    virtual void uploadImagesWithModel(const std::shared_ptr<VoteQaModel> &model,
                                       std::function<void(bool)> completion)
        = 0;

    static std::shared_ptr<VotePictureUploader> shared();
    static void setShared(std::shared_ptr<VotePictureUploader> uploader);
    // Whether the question holds a local picture the upload must send.
    static bool needsUpload(const VoteQaModel &model);
};
