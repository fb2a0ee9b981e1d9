#pragma once

#include "app/ImageUploader.h"

#include <QByteArray>
#include <QObject>
#include <QString>
#include <QUrl>
#include <QVariant>
#include <QVariantMap>

#include <exception>
#include <functional>

class QNetworkAccessManager;
class QNetworkReply;

// Raised by a second allocation of a class the program makes once: its name is "提示" and its
// reason the class name followed by "类只能初始化一次".
class OnlyOnceException : public std::exception
{
public:
    explicit OnlyOnceException(const QString &className);
    QString name() const { return QStringLiteral("提示"); }
    QString reason() const { return m_reason; }
    const char *what() const noexcept override { return m_what.constData(); }

private:
    QString m_reason;
    QByteArray m_what;
};

namespace URLEncode {
// The text's UTF-8 bytes, each byte other than ASCII letters, digits, "-", ".", "_" and "~" as
// "%" and two upper-case hexadecimal digits.
QString urlEncode(const QString &text);
} // namespace URLEncode

// Builds the body of an upload.
class PostDataConstructer
{
public:
    // For a "multipart/form-data" content type (boundary after its first "="): the text parts
    // "siteId", "imageKey", "compressFlag", "specs" in that order, each when present, then the file
    // part "file" named by "fileName" with the bytes of "imageData" (image/jpeg), and the closing
    // delimiter. Any other content type: "key=value" pairs, values percent-encoded, joined by "&".
    static QByteArray formDataWithParams(const QVariantMap &params, const QString &contentType);
    // A file name as it may stand between the quotation marks of a part header: quotation marks,
    // carriage returns and line feeds as %22, %0D and %0A.
    static QByteArray quotedFileName(const QString &fileName);
};

// The program's one HTTP helper: pictures to and from the class's picture server, and the version
// file. One network access manager on the main thread carries every request, and every handler
// runs on the main thread, whichever thread made the call.
class HttpRequest
    : public QObject
    , public ImageUploader
{
    Q_OBJECT
public:
    static constexpr int PictureTimeoutMs = 60 * 1000;
    static constexpr int VersionTimeoutMs = 15 * 1000;
    // Replies larger than these fail: the version file, an upload's answer, a picture.
    static constexpr qint64 VersionReplyCap = 64 * 1024;
    static constexpr qint64 UploadReplyCap = 1024 * 1024;
    static constexpr qint64 PictureCap = 50 * 1024 * 1024;
    // The user setting that names the version file; without it the download server's.
    static constexpr const char *VersionFileSetting = "versionFileUrl";
    static constexpr const char *VersionFilePath = "/download/orvandale/config/mac/mac.ver";
    static constexpr const char *UploadContentType
        = "multipart/form-data;boundary=----WebKitFormBoundaryT3nR8qLw5ZpYc1Km";

    static HttpRequest *sharedInstanced();
    // Throws OnlyOnceException once the shared instance exists.
    HttpRequest();
    ~HttpRequest() override;

    // GET of a picture: with "imageKey" in params, the picture server's address + urlString +
    // "?imageKey=" + the key (percent-encoded), else urlString as the whole address. Only a reply
    // with status 200 calls completion: with {"location": file URL} when "imageKey" was given. The
    // file lies in a private folder that is removed when completion returns.
    void downloadWithUrlString(const QString &urlString,
                               const QVariantMap &params,
                               std::function<void(bool, const QVariantMap &)> completion);
    // GET of a picture on the class's picture server into memory: completion runs on the main
    // thread with the body of a whole 200 reply of at most cap bytes that came within timeoutMs,
    // else with empty bytes (a failure, a larger body, a slower server). Only the picture
    // server is asked: an address of any other server, and a redirect to one, fetch nothing, so
    // that the addresses in a class's messages cannot make its clients contact a server of a
    // writer's choosing.
    void fetchPicture(const QUrl &url,
                      qint64 cap,
                      int timeoutMs,
                      std::function<void(const QByteArray &)> completion);
    // Whether url lies on the picture server (same scheme, host and port as its address).
    bool isOnPictureServer(const QUrl &url) const;
    // POST of the multipart form to the picture server's address + urlString. completion gets
    // true and the parsed JSON reply on status 200, else false and nothing.
    void uploadWithUrlString(const QString &urlString,
                             const QVariantMap &params,
                             std::function<void(bool, const QVariant &)> completeHandler);
    // ImageUploader: the form's text fields and its file as the upload's parameters (the file's
    // bytes under the file field's name, its name under "fileName"); completion gets the reply's
    // "data" entry as texts, or an empty list.
    void uploadImage(const ImageUploadForm &form,
                     std::function<void(const QStringList &addresses)> completion) override;
    // The upload's five headers. Accept-Encoding is listed but left to Qt on the wire: set by
    // hand, it would stop Qt from decoding the reply.
    static QVariantMap getAllHTTPHeaderFields();

    // Fetches the version file: completion gets its object and true, or an empty map and false
    // when it could not be fetched or read (no reply, other status than 200, not a JSON object,
    // too large, or an address other than https or http to this machine).
    void checkVersionForCompleteResult(
        std::function<void(const QVariantMap &file, bool fetched)> completion);
    // The fetched file evaluated against the running version: an empty map (nothing newer, or the
    // check failed) or the offer of VersionFile::evaluate.
    void checkVersion(std::function<void(const QVariantMap &)> completion);

    // The version file's address: the user setting, else the default (the download server's
    // unless the program names another, such as its local site).
    static QUrl versionFileUrl();
    static void setDefaultVersionFileUrl(const QUrl &url);
    // Whether the version file may be fetched from url: https, or http to this machine.
    static bool isAllowedVersionFileUrl(const QUrl &url);

    // Where the picture server's address comes from; the room controller's by default.
    void setBaseUrlProvider(std::function<QString()> provider);
    // The version file's time-out; tests shorten it to see a slow server fail.
    void setVersionTimeoutMs(int milliseconds) { m_versionTimeoutMs = milliseconds; }

private:
    QUrl pictureUrl(const QString &urlString, const QVariantMap &params) const;
    // Runs work on the main thread: at once when called there.
    void onMainThread(std::function<void()> work);
    void startDownload(const QUrl &url,
                       bool withLocation,
                       std::function<void(bool, const QVariantMap &)> completion);
    void startUpload(const QUrl &url,
                     const QByteArray &body,
                     std::function<void(bool, const QVariant &)> completion);
    // Aborts reply once it has brought more than cap bytes; the flag tells it happened.
    static void capReply(QNetworkReply *reply, qint64 cap, std::shared_ptr<bool> exceeded);

    QNetworkAccessManager *m_manager;
    std::function<QString()> m_baseUrlProvider;
    int m_versionTimeoutMs = VersionTimeoutMs;
};
