#pragma once

#include <QByteArray>
#include <QImage>
#include <QObject>
#include <QString>
#include <QUrl>

#include <functional>
#include <memory>

// What the vote windows ask of the HTTP helper to show a picture of a question or an option:
// the bytes at a web address. The application installs the one it has at start-up, which fetches
// from the class's picture server alone; none loads nothing. Only http and https addresses are fetched, with a size cap and a time-out, and the
// bytes are decoded under an allocation limit: any other address (a local path from the service
// included), a failure or a picture too large gives a null image.
class VotePictureLoader
{
public:
    static constexpr qint64 MaxBytes = 10 * 1024 * 1024;
    static constexpr int TimeoutMs = 20000;
    // Decoding stops beyond this (megabytes of pixels) and beyond this side.
    static constexpr int AllocationLimitMB = 64;
    static constexpr int MaxSide = 8192;

    virtual ~VotePictureLoader() = default;
    // Fetches at most maxBytes from the address within timeoutMs; completion runs on the main
    // thread with the bytes, or empty bytes on any failure.
    virtual void fetch(const QUrl &url,
                       qint64 maxBytes,
                       int timeoutMs,
                       std::function<void(const QByteArray &)> completion)
        = 0;

    static std::shared_ptr<VotePictureLoader> shared();
    static void setShared(std::shared_ptr<VotePictureLoader> loader);

    // An http or https address with a host, of sane length.
    static bool isWebAddress(const QString &address);
    // Loads the picture at the address for context (nothing is delivered once context is gone).
    // A picture is fetched and decoded once: later requests get the decoded picture from a
    // process-wide cache (at once), and requests made while it is on its way wait for the same
    // fetch. A failed address is not remembered, so it is tried again next time.
    static void loadPicture(const QString &address,
                            QObject *context,
                            std::function<void(const QImage &)> completion);
    // Decoded pictures kept, in kilobytes of pixels.
    static constexpr int CacheKilobytes = 128 * 1024;
    // Forgets the cached pictures (a new loader, tests).
    static void clearCache();
    // How many picture byte arrays were decoded so far (for the benchmark's check).
    static int64_t decodeCount();
    // Decodes picture bytes under the limits; null when they are not a picture or too large.
    // Safe on any thread.
    static QImage decode(const QByteArray &bytes);
    // Reads a picture this user chose from a local file, under the same limits.
    static QImage readLocalFile(const QString &path);
};
