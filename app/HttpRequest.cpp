/*
 * Carries the program's web traffic: picture downloads to a file or into memory, image uploads as
 * a form, and the fetch of the version file. Public calls may come from another thread;
 * onMainThread moves the work to the thread of the one shared object, where the network manager
 * and its replies live. There each request checks its address, gets a timeout and a size cap
 * through capReply, and is judged in its finished handler. Failure is reported differently by each
 * path: downloadWithUrlString stays silent, while the others call back with an empty or false
 * result.
 */
#include "app/HttpRequest.h"

#include "app/HttpRequestVersion.h"
#include "platform/AppVersion.h"
#include "platform/MainQueue.h"
#include "platform/StandardFolders.h"
#include "platform/UserDefaults.h"
#include "room/RoomViewController.h"

#include <QCoreApplication>
#include <QDebug>
#include <QFile>
#include <QHostAddress>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonParseError>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QTemporaryDir>
#include <QThread>

#include <atomic>
#include <memory>

namespace {

// Lets the constructor see that the shared object exists. It is filled by sharedInstanced after
// construction and emptied by the destructor.
std::atomic<HttpRequest *> sharedInstance{nullptr};

// Returned by reference, so that setDefaultVersionFileUrl can replace the address held here. It is
// built on first use.
QUrl &defaultVersionFileUrl()
{
    static QUrl url(QStringLiteral("https://download.orvandale.example")
                    + QString::fromLatin1(HttpRequest::VersionFilePath));
    return url;
}

QByteArray crlf()
{
    return QByteArrayLiteral("\r\n");
}

// Numbers and booleans become their text, so 5 gives "5"; a value with no text form gives an empty
// array.
QByteArray textOf(const QVariant &value)
{
    return value.toString().toUtf8();
}

// A reply that never got a response head has no status attribute, which reads as 0 and so cannot
// pass for 200.
int statusOf(QNetworkReply *reply)
{
    return reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
}

// A reply that came whole with status 200. A connection lost half-way still carries the status
// of its head, so the status alone would take a cut-off body for the whole.
bool cameWhole(QNetworkReply *reply)
{
    return reply->error() == QNetworkReply::NoError && statusOf(reply) == 200;
}

bool isWebUrl(const QUrl &url)
{
    return url.isValid() && !url.host().isEmpty()
           && (url.scheme() == QLatin1String("https") || url.scheme() == QLatin1String("http"));
}

// Anything but https counts as http, so the address should have passed isWebUrl first.
int defaultPort(const QUrl &url)
{
    return url.scheme() == QLatin1String("https") ? 443 : 80;
}

} // namespace

// The UTF-8 bytes are made from m_reason, and members are initialised in the order of their
// declaration, so m_reason has to be declared before m_what.
OnlyOnceException::OnlyOnceException(const QString &className)
    : m_reason(className + QStringLiteral("类只能初始化一次"))
    , m_what(m_reason.toUtf8())
{}

// The text is encoded as UTF-8 bytes, and the result is plain ASCII, so reading it as Latin-1
// loses nothing: "a b&c" becomes "a%20b%26c".
QString URLEncode::urlEncode(const QString &text)
{
    return QString::fromLatin1(QUrl::toPercentEncoding(text));
}

// A quote would end the file name inside its header, and a line break would begin a new header
// line, so these are replaced: a"b.jpg becomes a%22b.jpg. A percent sign already in the name stays
// as it is.
QByteArray PostDataConstructer::quotedFileName(const QString &fileName)
{
    QByteArray name = fileName.toUtf8();
    name.replace('"', "%22");
    name.replace('\r', "%0D");
    name.replace('\n', "%0A");
    return name;
}

// Any content type other than multipart/form-data gives a query-style body holding every
// parameter. The multipart form holds only the names listed below and the file, and leaves out any
// other parameter without notice.
QByteArray PostDataConstructer::formDataWithParams(const QVariantMap &params,
                                                   const QString &contentType)
{
    QByteArray body;
    if (!contentType.startsWith(QLatin1String("multipart/form-data"))) {
        QStringList pairs;
        // The map is walked in key order, and only values are encoded: b = "x y" and a = "1" give
        // "a=1&b=x%20y". Keys go in as they are, so they must not hold reserved characters.
        for (auto it = params.cbegin(); it != params.cend(); ++it)
            pairs.append(it.key() + "=" + URLEncode::urlEncode(it.value().toString()));
        return pairs.join('&').toUtf8();
    }
    // The boundary is everything after the first equals sign, so "multipart/form-data;
    // boundary=xyz" gives "xyz". It must not be wrapped in quotes, as they would become part of
    // it.
    const QByteArray boundary = contentType.section('=', 1).toUtf8();
    const QByteArray separator = crlf() + "--" + boundary + crlf();
    body += separator;
    // The parts follow this fixed order, not the map's. Each one ends with the separator that
    // opens the next, which is why the file part below begins straight with its headers.
    for (const char *key : {"siteId", "imageKey", "compressFlag", "specs"}) {
        if (!params.contains(key))
            continue;
        body += QByteArray("Content-Disposition: form-data; name=\"") + key + "\"" + crlf();
        body += "Content-Type: text/plain; charset=UTF-8" + crlf();
        body += "Content-Transfer-Encoding: 8bit" + crlf() + crlf();
        body += textOf(params.value(key));
        body += separator;
    }
    if (params.contains("fileName")) {
        body += "Content-Disposition: form-data; name=\"file\";filename=\""
                + quotedFileName(params.value("fileName").toString()) + "\"" + crlf();
        body += "Content-Type: image/jpeg" + crlf() + crlf();
        // The bytes are taken from the key imageData; if it is absent, the file part is empty.
        body += params.value("imageData").toByteArray();
        body += crlf() + "--" + boundary + "--" + crlf();
    }
    return body;
}

// The static initialiser runs once even when several threads call at the same time. The pointer is
// published only after the constructor is done, as the constructor throws when it finds one
// already there.
HttpRequest *HttpRequest::sharedInstanced()
{
    static HttpRequest *instance = [] {
        auto *made = new HttpRequest;
        sharedInstance = made;
        return made;
    }();
    return instance;
}

HttpRequest::HttpRequest()
    : m_manager(nullptr)
{
    if (sharedInstance.load())
        throw OnlyOnceException(QStringLiteral("HttpRequest"));
    // As a child of this object the manager moves along with it below, so that requests are made
    // on the thread the manager belongs to.
    m_manager = new QNetworkAccessManager(this);
    // The room is looked up at each call, so a room opened later is found. Without a room the base
    // is empty, and addresses built on it fail the isWebUrl check.
    m_baseUrlProvider = [] {
        RoomViewController *room = RoomViewController::shareRoomUI();
        return room ? room->baseURL() : QString();
    };
    // Every reply and handler belongs to the main thread.
    if (QCoreApplication::instance())
        moveToThread(QCoreApplication::instance()->thread());
}

HttpRequest::~HttpRequest()
{
    // Clears the shared pointer only if it points to this object, so destroying another instance
    // leaves it alone.
    HttpRequest *self = this;
    sharedInstance.compare_exchange_strong(self, nullptr);
}

void HttpRequest::setBaseUrlProvider(std::function<QString()> provider)
{
    m_baseUrlProvider = std::move(provider);
}

QVariantMap HttpRequest::getAllHTTPHeaderFields()
{
    return {{"Content-Type", QString::fromLatin1(UploadContentType)},
            {"Accept-Language", "zh-CN,zh"},
            {"Accept-Encoding", "gzip, deflate, br"},
            {"Cache-Control", "max-age=0"},
            {"Connection", "keep-alive"}};
}

// On the object's own thread the work runs before this returns; from another thread it is queued.
// Callers must be ready for both, and the work must own what it captures.
void HttpRequest::onMainThread(std::function<void()> work)
{
    if (QThread::currentThread() == thread())
        work();
    else
        QMetaObject::invokeMethod(this, std::move(work), Qt::QueuedConnection);
}

QUrl HttpRequest::pictureUrl(const QString &urlString, const QVariantMap &params) const
{
    if (!params.contains("imageKey"))
        return QUrl(urlString, QUrl::StrictMode);
    const QString base = m_baseUrlProvider ? m_baseUrlProvider() : QString();
    // The key goes into the query percent-encoded, so that it cannot add parameters of its own.
    return QUrl::fromEncoded(base.toUtf8() + urlString.toUtf8() + "?imageKey="
                                 + QUrl::toPercentEncoding(params.value("imageKey").toString()),
                             QUrl::StrictMode);
}

// A reply of exactly cap bytes is allowed. The flag is shared with the caller's finished handler,
// which must read it before using the data.
void HttpRequest::capReply(QNetworkReply *reply, qint64 cap, std::shared_ptr<bool> exceeded)
{
    connect(reply,
            &QNetworkReply::downloadProgress,
            reply,
            [reply, cap, exceeded](qint64 received, qint64) {
                // The flag is set before abort, because abort can emit finished at once and that
                // handler reads the flag.
                if (received > cap && !*exceeded) {
                    *exceeded = true;
                    reply->abort();
                }
            });
}

void HttpRequest::downloadWithUrlString(const QString &urlString,
                                        const QVariantMap &params,
                                        std::function<void(bool, const QVariantMap &)> completion)
{
    // The address is built inside the queued work, so that the base address provider is called on
    // the main thread.
    onMainThread([this, urlString, params, completion = std::move(completion)]() mutable {
        startDownload(
            pictureUrl(urlString, params), params.contains("imageKey"), std::move(completion));
    });
}

void HttpRequest::startDownload(const QUrl &url,
                                bool withLocation,
                                std::function<void(bool, const QVariantMap &)> completion)
{
    // Pictures come from a web server only; a failed download calls nothing back.
    if (!isWebUrl(url))
        return;
    // Without the private temporary folder there is nowhere the picture is the user's alone.
    const QString base = StandardFolders::privateTemporaryFolder();
    if (base.isEmpty())
        return;
    // The folder is deleted with its last reference. The finished handler holds one, so the file
    // lasts through the completion call, and an early return cleans up by itself.
    auto folder = std::make_shared<QTemporaryDir>(base + "/download-XXXXXX");
    if (!folder->isValid())
        return;
    auto file = std::make_shared<QFile>(folder->filePath("picture"));
    // The file is limited to its owner before the request is sent, so no byte is written under
    // wider permissions.
    if (!file->open(QIODevice::WriteOnly)
        || !file->setPermissions(QFile::ReadOwner | QFile::WriteOwner))
        return;
    QNetworkRequest request(url);
    request.setTransferTimeout(PictureTimeoutMs);
    QNetworkReply *reply = m_manager->get(request);
    auto exceeded = std::make_shared<bool>(false);
    capReply(reply, PictureCap, exceeded);
    // Data goes to disk as it arrives, so a large picture is not gathered in memory first.
    connect(
        reply, &QNetworkReply::readyRead, reply, [reply, file] { file->write(reply->readAll()); });
    connect(reply,
            &QNetworkReply::finished,
            this,
            [reply, folder, file, exceeded, withLocation, completion = std::move(completion)] {
                reply->deleteLater();
                // Picks up bytes that came in after the last readyRead.
                file->write(reply->readAll());
                // Write errors are looked for before closing, since close can reset the error
                // state. The file is closed before the completion, so the caller finds all its
                // bytes on disk.
                const bool written = file->error() == QFileDevice::NoError;
                file->close();
                if (*exceeded || !written || !cameWhole(reply) || !completion)
                    return;
                if (withLocation)
                    completion(true, {{"location", QUrl::fromLocalFile(file->fileName())}});
                else
                    completion(true, {});
                // The folder goes with the last reference: the caller has moved the file.
            });
}

bool HttpRequest::isOnPictureServer(const QUrl &url) const
{
    const QUrl server(m_baseUrlProvider ? m_baseUrlProvider() : QString(), QUrl::StrictMode);
    return isWebUrl(url) && isWebUrl(server) && url.scheme() == server.scheme()
           && url.host() == server.host()
           && url.port(defaultPort(url)) == server.port(defaultPort(server));
}

// An empty array stands for every kind of failure: a foreign address, a timeout, a refused
// redirect, a wrong status or too many bytes. For a foreign address the completion can run before
// this method returns, when the call comes from the main thread.
void HttpRequest::fetchPicture(const QUrl &url,
                               qint64 cap,
                               int timeoutMs,
                               std::function<void(const QByteArray &)> completion)
{
    onMainThread([this, url, cap, timeoutMs, completion = std::move(completion)]() mutable {
        if (!isOnPictureServer(url)) {
            if (completion)
                completion({});
            return;
        }
        QNetworkRequest request(url);
        request.setTransferTimeout(timeoutMs);
        // Each redirect is followed only while it stays on the picture server.
        request.setAttribute(QNetworkRequest::RedirectPolicyAttribute,
                             QNetworkRequest::UserVerifiedRedirectPolicy);
        QNetworkReply *reply = m_manager->get(request);
        connect(reply, &QNetworkReply::redirected, reply, [this, reply](const QUrl &target) {
            // A redirect target may be relative, so it is resolved against the current address
            // before the check. Under this policy Qt goes on only after redirectAllowed; aborting
            // ends in the finished handler with an error and thus an empty result.
            if (isOnPictureServer(reply->url().resolved(target)))
                emit reply->redirectAllowed();
            else
                reply->abort();
        });
        auto exceeded = std::make_shared<bool>(false);
        capReply(reply, cap, exceeded);
        connect(reply,
                &QNetworkReply::finished,
                this,
                [reply, cap, exceeded, completion = std::move(completion)] {
                    reply->deleteLater();
                    const QByteArray body = reply->readAll();
                    // The size is compared again here because capReply acts only when progress is
                    // reported, and the body may have grown past the cap since then.
                    const bool whole = !*exceeded && cameWhole(reply) && body.size() <= cap;
                    if (completion)
                        completion(whole ? body : QByteArray());
                });
    });
}

void HttpRequest::uploadWithUrlString(const QString &urlString,
                                      const QVariantMap &params,
                                      std::function<void(bool, const QVariant &)> completeHandler)
{
    // The body is built on the calling thread; only the finished bytes travel to the main thread.
    // Its boundary comes from UploadContentType, the same constant that getAllHTTPHeaderFields
    // sends, and the two must agree or the server cannot split the parts.
    const QByteArray body
        = PostDataConstructer::formDataWithParams(params, QString::fromLatin1(UploadContentType));
    onMainThread([this, urlString, body, completeHandler = std::move(completeHandler)]() mutable {
        const QString base = m_baseUrlProvider ? m_baseUrlProvider() : QString();
        startUpload(QUrl(base + urlString, QUrl::StrictMode), body, std::move(completeHandler));
    });
}

// The completion gets the addresses in the order of the reply's data list, or an empty list on
// failure. It is called without a check, so it must be set.
void HttpRequest::uploadImage(const ImageUploadForm &form,
                              std::function<void(const QStringList &addresses)> completion)
{
    QVariantMap params;
    // The map holds one value per name: a repeated field keeps its last value, and the file
    // entries inserted afterwards win over fields of the same name.
    for (const auto &[name, value] : form.fields)
        params.insert(name, value);
    params.insert(QStringLiteral("fileName"), form.fileName);
    params.insert(form.fileField, form.fileData);
    uploadWithUrlString(
        form.path, params, [completion = std::move(completion)](bool ok, const QVariant &reply) {
            QStringList addresses;
            if (ok) {
                const QVariantList data = reply.toMap().value("data").toList();
                for (const QVariant &address : data) {
                    // Entries that are not text are skipped, not converted: ["a", 5, "b"] gives
                    // "a" and "b".
                    if (address.typeId() == QMetaType::QString)
                        addresses.append(address.toString());
                }
            }
            completion(addresses);
        });
}

void HttpRequest::startUpload(const QUrl &url,
                              const QByteArray &body,
                              std::function<void(bool, const QVariant &)> completion)
{
    if (!isWebUrl(url)) {
        qInfo().noquote() << "image upload failed";
        if (completion)
            MainQueue::async([completion] { completion(false, {}); });
        return;
    }
    QNetworkRequest request(url);
    request.setTransferTimeout(PictureTimeoutMs);
    const QVariantMap headers = getAllHTTPHeaderFields();
    for (auto it = headers.cbegin(); it != headers.cend(); ++it) {
        // Setting Accept-Encoding by hand makes Qt hand over the body still compressed, and the
        // JSON parser below could not read it. Left alone, Qt asks for compression and unpacks the
        // reply itself.
        if (it.key() != QLatin1String("Accept-Encoding"))
            request.setRawHeader(it.key().toLatin1(), it.value().toString().toLatin1());
    }
    QNetworkReply *reply = m_manager->post(request, body);
    auto exceeded = std::make_shared<bool>(false);
    capReply(reply, UploadReplyCap, exceeded);
    connect(reply,
            &QNetworkReply::finished,
            this,
            [reply, exceeded, completion = std::move(completion)] {
                reply->deleteLater();
                const QByteArray data = reply->readAll();
                // An empty reply counts as a failure whatever its status, as there is no JSON to
                // hand on.
                if (*exceeded || data.isEmpty()) {
                    qInfo().noquote() << "image upload failed";
                    if (completion)
                        completion(false, {});
                    return;
                }
                QJsonParseError error;
                const QJsonDocument document = QJsonDocument::fromJson(data, &error);
                const bool parsed = error.error == QJsonParseError::NoError && !document.isNull();
                const QVariant object = parsed ? document.toVariant() : QVariant();
                // The reply's addresses name the picture: the log keeps its status code alone.
                if (parsed)
                    qInfo().noquote()
                        << "image upload info: code"
                        << document.object().value(QStringLiteral("code")).toVariant().toString();
                if (!completion)
                    return;
                // A server can send valid JSON along with an error status. Such a reply is logged
                // above but still reported as failed, without its content.
                if (!parsed || !cameWhole(reply))
                    completion(false, {});
                else
                    completion(true, object);
            });
}

// A stored setting wins over the default. A malformed setting gives an invalid address, which
// isAllowedVersionFileUrl refuses; the default does not step in.
QUrl HttpRequest::versionFileUrl()
{
    const QString setting = UserDefaults::standardUserDefaults().stringForKey(
        QString::fromLatin1(VersionFileSetting));
    if (!setting.isEmpty())
        return QUrl(setting, QUrl::StrictMode);
    return defaultVersionFileUrl();
}

void HttpRequest::setDefaultVersionFileUrl(const QUrl &url)
{
    defaultVersionFileUrl() = url;
}

bool HttpRequest::isAllowedVersionFileUrl(const QUrl &url)
{
    if (!isWebUrl(url))
        return false;
    if (url.scheme() == QLatin1String("https"))
        return true;
    const QString host = url.host();
    // The name is compared separately because QHostAddress reads numeric addresses only and does
    // no lookup, so "localhost" would give a null address below.
    if (host == QLatin1String("localhost"))
        return true;
    const QHostAddress address(host);
    return !address.isNull() && address.isLoopback();
}

// The flag tells a fetched file from a failure, since an empty JSON object would also give an
// empty map.
void HttpRequest::checkVersionForCompleteResult(
    std::function<void(const QVariantMap &file, bool fetched)> completion)
{
    if (!completion)
        return;
    onMainThread([this, completion = std::move(completion)] {
        const QUrl url = versionFileUrl();
        if (!isAllowedVersionFileUrl(url)) {
            // User name, password and query are left out of the log, as they may hold secrets.
            qInfo().noquote() << "[Appdelegate] version file address refused:"
                              << url.toDisplayString(QUrl::RemoveUserInfo | QUrl::RemoveQuery);
            MainQueue::async([completion] { completion({}, false); });
            return;
        }
        QNetworkRequest request(url);
        request.setTransferTimeout(m_versionTimeoutMs);
        QNetworkReply *reply = m_manager->get(request);
        auto exceeded = std::make_shared<bool>(false);
        capReply(reply, VersionReplyCap, exceeded);
        connect(reply, &QNetworkReply::finished, this, [reply, exceeded, completion] {
            reply->deleteLater();
            // One byte more than the cap is asked for, so an oversized reply shows by its length
            // without being read in full.
            const QByteArray data = reply->read(VersionReplyCap + 1);
            if (*exceeded || data.size() > VersionReplyCap || !cameWhole(reply)) {
                completion({}, false);
                return;
            }
            QJsonParseError error;
            const QJsonDocument document = QJsonDocument::fromJson(data, &error);
            // Valid JSON that is not an object, such as a list, counts as a failed fetch.
            if (error.error != QJsonParseError::NoError || !document.isObject()) {
                completion({}, false);
                return;
            }
            completion(document.object().toVariantMap(), true);
        });
    });
}

// The fetched flag is dropped here, so after a failed fetch the evaluation runs on an empty map
// and the completion is still called.
void HttpRequest::checkVersion(std::function<void(const QVariantMap &)> completion)
{
    if (!completion)
        return;
    checkVersionForCompleteResult([completion](const QVariantMap &file, bool) {
        completion(VersionFile::evaluate(file, AppVersion::bundleVersion()));
    });
}
