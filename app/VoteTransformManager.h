#pragma once

#include "app/ImageUploader.h"
#include "ui/SingleInstanceError.h"
#include "votes/VoteModels.h"

#include <QByteArray>
#include <QSize>
#include <QString>
#include <QThreadPool>

#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>

// Puts pictures on the picture server and hands back the server's addresses of each: all
// pictures of a vote question before it is saved, or one chat picture. Each picture is sized for
// the server (its "specs"); a question's pictures above 2,000,000 bytes are re-encoded first, off
// the main thread. Replies are written into the question on the main thread, and a question's
// answer waits for its own pictures only.
class VoteTransformManager
{
public:
    static constexpr qint64 LargestUnchangedBytes = 2000000;
    static constexpr qint64 RecompressAimKB = 2000;

    static VoteTransformManager *sharedInstanced();
    // Throws SingleInstanceError when the shared instance exists.
    VoteTransformManager();
    ~VoteTransformManager();
    VoteTransformManager(const VoteTransformManager &) = delete;
    VoteTransformManager &operator=(const VoteTransformManager &) = delete;

    // The HTTP helper's upload; without one every upload fails.
    void setUploader(std::shared_ptr<ImageUploader> uploader) { m_uploader = std::move(uploader); }
    // The site id the uploads name.
    void setSiteIdProvider(std::function<int32_t()> provider) { m_siteId = std::move(provider); }

    // Uploads the question's picture and, for a question with picture options, every option's
    // picture; completion runs on the main thread, after this call returns, with true when every
    // picture went up (also when there is none). A picture whose file cannot be read as a picture
    // fails without being sent.
    void uploadImagesWithModel(const std::shared_ptr<VoteQaModel> &model,
                               std::function<void(bool)> completion);
    // One picture: the server's addresses, an empty list on failure; on the main thread.
    void uploadWithImageData(const QByteArray &imageData,
                             const QString &imageName,
                             const QString &specs,
                             std::function<void(const QStringList &)> completion);

    // The specs for a picture in a box: "width,height,100,0" of the picture fitted to the box,
    // keeping its proportions (small pictures grow), truncated; nothing when the size cannot be
    // read.
    static std::optional<QString> specsFromImageData(const QByteArray &data, const QSize &box);
    static std::optional<QString> specsFromImageData(const QByteArray &data);
    static std::optional<QString> specsFromVoteThemeImageData(const QByteArray &data);
    static std::optional<QString> specsFromVoteAnsImageData(const QByteArray &data);

    // The serial queue that reads and re-encodes a question's pictures.
    QThreadPool *uploadQueue() { return &m_uploadQueue; }

private:
    struct Batch;
    void uploadPicture(const std::shared_ptr<Batch> &batch,
                       const QString &path,
                       const QSize &box,
                       std::function<void(const QStringList &)> store);

    std::shared_ptr<ImageUploader> m_uploader;
    std::function<int32_t()> m_siteId;
    QThreadPool m_uploadQueue;
    // Tells queued work that the manager is gone.
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};
