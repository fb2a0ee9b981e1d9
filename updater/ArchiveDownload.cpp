/*
 * Fetches one archive at a time into a temporary file and renames that file over the target once
 * the whole reply has been accepted. download() sends the request and starts a deadline; the
 * reply's signals then lead through onMetaData, onRedirected and onReadyRead to onFinished, which
 * judges the result. Failures seen before that point are queued with failLater, while onFinished
 * and the deadline fail directly. Both ways end in finish(), which clears up through stop() and
 * only then emits finished(). m_running decides whether an ending still counts, and all of it
 * needs a running event loop.
 */
#include "updater/ArchiveDownload.h"

#include <QHostAddress>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QTemporaryFile>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include <unistd.h>

namespace updater {

namespace {

// A reply without a status gives 0 here and so counts as no success; callers that must tell "no
// status" from "bad status" test isValid() first.
bool isSuccess(const QVariant &status)
{
    const int code = status.toInt();
    return code >= 200 && code < 300;
}

} // namespace

ArchiveDownload::ArchiveDownload(QObject *parent)
    : QObject(parent)
    , m_manager(new QNetworkAccessManager(this))
{
    m_deadline.setSingleShot(true);
    connect(&m_deadline, &QTimer::timeout, this, [this] {
        fail(QStringLiteral("the download took longer than %1 s")
                 .arg(m_limits.totalTimeoutMs / 1000.0));
    });
}

// Cuts off a running transfer while the members its slots use still exist; finished() is not
// emitted.
ArchiveDownload::~ArchiveDownload()
{
    abort();
}

// The size cap is read as data arrives, but both timeouts are handed over in download(), so a
// change made during a transfer reaches them only with the next one.
void ArchiveDownload::setLimits(const Limits &limits)
{
    m_limits = limits;
}

bool ArchiveDownload::isAllowedUrl(const QUrl &url)
{
    if (!url.isValid() || url.host().isEmpty())
        return false;
    const QString scheme = url.scheme().toLower();
    if (scheme == "https")
        return true;
    if (scheme != "http")
        return false;
    const QString host = url.host().toLower();
    return host == "localhost" || QHostAddress(host).isLoopback();
}

bool ArchiveDownload::isRunning() const
{
    return m_running;
}

void ArchiveDownload::download(const QUrl &url, const QString &path)
{
    abort();
    m_running = true;
    m_received = 0;
    // Raised before the first failLater() below, so a failure still queued from the previous
    // download no longer matches.
    ++m_generation;
    if (!isAllowedUrl(url)) {
        failLater(QStringLiteral("the download address is not an https address"));
        return;
    }
    // The archive arrives in a new file of the user's alone beside its name, made exclusively, so
    // never through a link planted there; it takes the name once it is complete.
    m_path = path;
    // Beside the target means on the same file system, which the rename() in commitFile needs.
    m_file = new QTemporaryFile(path + ".XXXXXX", this);
    if (!m_file->open()) {
        failLater(QStringLiteral("cannot write %1: %2").arg(path, m_file->errorString()));
        return;
    }

    QNetworkRequest request(url);
    request.setAttribute(QNetworkRequest::CacheLoadControlAttribute,
                         QNetworkRequest::AlwaysNetwork);
    request.setAttribute(QNetworkRequest::CacheSaveControlAttribute, false);
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute,
                         QNetworkRequest::UserVerifiedRedirectPolicy);
    request.setMaximumRedirectsAllowed(5);
    request.setTransferTimeout(m_limits.inactivityTimeoutMs);
    // The archive is compressed already; asking for the body as it is keeps the announced
    // length comparable with what arrives.
    request.setRawHeader("Accept-Encoding", "identity");

    m_reply = m_manager->get(request);
    connect(m_reply, &QNetworkReply::metaDataChanged, this, &ArchiveDownload::onMetaData);
    connect(m_reply, &QNetworkReply::readyRead, this, &ArchiveDownload::onReadyRead);
    connect(m_reply, &QNetworkReply::redirected, this, &ArchiveDownload::onRedirected);
    connect(m_reply, &QNetworkReply::finished, this, &ArchiveDownload::onFinished);
    // Reports the bytes taken into the file's count rather than the reply's own figure; total is
    // -1 while the length is unknown.
    connect(m_reply, &QNetworkReply::downloadProgress, this, [this](qint64, qint64 total) {
        emit progress(m_received, total);
    });
    // The transfer timeout starts again whenever data arrives, so a server sending one byte every
    // 50 s would never trip a 60 s limit; this timer ends such a download too.
    m_deadline.start(m_limits.totalTimeoutMs);
}

void ArchiveDownload::onMetaData()
{
    if (!m_reply)
        return;
    const QVariant status = m_reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    // An error status ends the download here: its page is neither waited for nor taken in.
    // Redirections (3xx) are left to onRedirected.
    if (status.isValid() && status.toInt() >= 400) {
        failLater(QStringLiteral("the server answered %1").arg(status.toInt()));
        dropReply();
        return;
    }
    const QVariant length = m_reply->header(QNetworkRequest::ContentLengthHeader);
    // Only a success announces the archive's own length. A body without a length passes here and
    // is held to the cap by onReadyRead as it comes in.
    if (isSuccess(status) && length.isValid() && length.toLongLong() > m_limits.maximumBytes)
        failLater(QStringLiteral("the archive is larger than %1 bytes").arg(m_limits.maximumBytes));
}

void ArchiveDownload::onRedirected(const QUrl &url)
{
    if (!m_reply)
        return;
    if (!isAllowedUrl(url)) {
        failLater(QStringLiteral("the server redirected to an address that is not https"));
        return;
    }
    // Under UserVerifiedRedirectPolicy the reply waits for this signal before it follows the
    // redirect, so a refused address is never contacted.
    emit m_reply->redirectAllowed();
}

void ArchiveDownload::onReadyRead()
{
    if (!m_reply || !m_file || !m_reply->isOpen())
        return;
    const QVariant status = m_reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    if (status.isValid() && !isSuccess(status))
        return; // error pages are not kept
    const QByteArray chunk = m_reply->readAll();
    // Counted before it is written, so the chunk that crosses the cap never reaches the file: with
    // a cap of 100, 90 bytes held and 20 arriving, 110 is refused. Exactly 100 is accepted.
    m_received += chunk.size();
    if (m_received > m_limits.maximumBytes) {
        failLater(QStringLiteral("the archive is larger than %1 bytes").arg(m_limits.maximumBytes));
        return;
    }
    if (m_file->write(chunk) != chunk.size())
        failLater(QStringLiteral("cannot write the archive: %1").arg(m_file->errorString()));
}

void ArchiveDownload::onFinished()
{
    if (!m_reply || !m_running)
        return;
    // Takes in what is still buffered, as the length comparison below needs the final count.
    onReadyRead();
    // The order of the cases picks the clearest message. A timeout also leaves the body short, so
    // it is tested before the length; a connection cut after 600 of 1000 bytes is reported with
    // those numbers rather than as a general network error. Aborts made by this class never get
    // here, because dropReply disconnects first.
    const QNetworkReply::NetworkError error = m_reply->error();
    const QVariant status = m_reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    const QVariant length = m_reply->header(QNetworkRequest::ContentLengthHeader);
    if (m_received > m_limits.maximumBytes) {
        fail(QStringLiteral("the archive is larger than %1 bytes").arg(m_limits.maximumBytes));
    } else if (status.isValid() && !isSuccess(status)) {
        fail(QStringLiteral("the server answered %1").arg(status.toInt()));
    } else if (error == QNetworkReply::OperationCanceledError
               || error == QNetworkReply::TimeoutError) {
        fail(QStringLiteral("no data arrived for %1 s").arg(m_limits.inactivityTimeoutMs / 1000.0));
    } else if (length.isValid() && length.toLongLong() != m_received) {
        fail(QStringLiteral("the archive arrived incomplete (%1 of %2 bytes)")
                 .arg(m_received)
                 .arg(length.toLongLong()));
    } else if (error != QNetworkReply::NoError) {
        fail(m_reply->errorString());
    } else if (!status.isValid()) {
        fail(QStringLiteral("the server gave no HTTP status"));
    } else if (const QString error = commitFile(); !error.isEmpty()) {
        fail(QStringLiteral("cannot write the archive: %1").arg(error));
    } else {
        finish(true, {});
    }
}

// Leaves m_path untouched on failure; the temporary file still removes itself then, when
// stop(false) deletes it.
QString ArchiveDownload::commitFile()
{
    if (m_file->error() != QFileDevice::NoError || !m_file->flush())
        return m_file->errorString();
    // The contents must be on the disk before the name points to them, or a crash after the rename
    // could leave an empty or partial archive under the final name.
    if (::fsync(m_file->handle()) != 0)
        return QString::fromLocal8Bit(std::strerror(errno));
    const QByteArray written = QFile::encodeName(m_file->fileName());
    m_file->close();
    // rename() puts the file in the place of whatever has the name, a link included, without
    // following it.
    if (std::rename(written.constData(), QFile::encodeName(m_path).constData()) != 0)
        return QString::fromLocal8Bit(std::strerror(errno));
    m_file->setAutoRemove(false);
    return {};
}

void ArchiveDownload::fail(const QString &message)
{
    finish(false, message);
}

// The queued call carries the generation it was made in: a failure queued in generation 4 does
// nothing once download() has moved on to 5. After a plain abort() the number still matches, and
// finish() drops the call because m_running is false. For a refused address this also lets
// download() return before finished() is emitted.
void ArchiveDownload::failLater(const QString &message)
{
    QMetaObject::invokeMethod(
        this,
        [this, message, generation = m_generation] {
            if (generation == m_generation)
                fail(message);
        },
        Qt::QueuedConnection);
}

// Emits finished() at most once for each download, since the first ending clears m_running.
void ArchiveDownload::finish(bool ok, const QString &message)
{
    if (!m_running)
        return;
    // Cleared up before the signal, so a receiver finds isRunning() false and may start the next
    // download from its slot.
    stop(ok);
    emit finished(ok, message);
}

void ArchiveDownload::abort()
{
    if (m_running)
        stop(false);
}

void ArchiveDownload::dropReply()
{
    if (!m_reply)
        return;
    // abort() makes the reply emit finished() at once. With m_reply cleared and the slots
    // disconnected beforehand, that cannot come back into onFinished and pass for a timeout.
    QNetworkReply *reply = m_reply;
    m_reply = nullptr;
    reply->disconnect(this);
    if (!reply->isFinished())
        reply->abort();
    // Not deleted directly, because onMetaData gets here from inside one of the reply's own
    // signals.
    reply->deleteLater();
}

void ArchiveDownload::stop(bool keepFile)
{
    m_running = false;
    m_deadline.stop();
    dropReply();
    if (m_file) {
        // An incomplete file goes; a committed one has its name already.
        m_file->setAutoRemove(!keepFile);
        delete m_file;
        m_file = nullptr;
    }
}

} // namespace updater
