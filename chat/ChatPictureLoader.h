#pragma once

#include <QByteArray>
#include <QImage>
#include <QObject>
#include <QString>
#include <QUrl>

#include <functional>
#include <memory>

// What the chat asks of the HTTP helper to show a picture line: the bytes at a web address. The
// application installs the one it has at start-up, which fetches from the class's picture server
// alone (a picture line's addresses are written by whoever sent it); none loads nothing. Only http
// and https addresses are ever fetched, with a size cap and a time-out, and the bytes are decoded
// under an allocation limit: any other address, a failure or a picture too large gives a null
// image.
class ChatPictureLoader
{
public:
    static constexpr qint64 MaxBytes = 10 * 1024 * 1024;
    static constexpr int TimeoutMs = 20000;
    // Decoding stops beyond this (megabytes of pixels) and beyond this side.
    static constexpr int AllocationLimitMB = 64;
    static constexpr int MaxSide = 8192;

    virtual ~ChatPictureLoader() = default;
    // Fetches at most maxBytes from the address within timeoutMs; completion runs on the main
    // thread with the bytes, or empty bytes on any failure.
    virtual void fetch(const QUrl &url,
                       qint64 maxBytes,
                       int timeoutMs,
                       std::function<void(const QByteArray &)> completion)
        = 0;

    static std::shared_ptr<ChatPictureLoader> shared();
    static void setShared(std::shared_ptr<ChatPictureLoader> loader);

    // Loads the picture at the address for context (nothing is delivered once context is gone).
    static void loadPicture(const QString &address,
                            QObject *context,
                            std::function<void(const QImage &)> completion);
    // Decodes picture bytes under the limits; null when they are not a picture or too large.
    static QImage decode(const QByteArray &bytes);
};
