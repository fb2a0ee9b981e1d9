#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

// What the chat panel asks of the picture server when it sends a picture: the picture's size spec
// and the upload itself. The application installs the one it has at start-up.
class ChatPictureUploader
{
public:
    virtual ~ChatPictureUploader() = default;
    // The size spec the server wants with the picture; empty when its size cannot be read.
    virtual QString specsFromImageData(const QByteArray &data) = 0;
    // Uploads the picture; the completion runs on the main thread with the server's addresses
    // (the small picture first, the full one last), an empty list when the upload failed.
    virtual void uploadWithImageData(const QByteArray &data,
                                     const QString &name,
                                     const QString &specs,
                                     std::function<void(const QStringList &)> completion)
        = 0;

    // The installed uploader; none makes every upload fail.
    static std::shared_ptr<ChatPictureUploader> shared();
    static void setShared(std::shared_ptr<ChatPictureUploader> uploader);
};
