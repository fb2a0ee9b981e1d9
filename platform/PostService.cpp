/*
 * Packs recent logs and an information file into a zip, posts it as a multipart form, and then
 * posts an XML report naming the address the server answered with. getSendData starts a worker
 * that builds the form's body and a timer for the delay; whichever finishes last sets off the
 * sending. A shared Upload record travels through the callbacks and holds the private folder until
 * the upload has ended. Each step passes its outcome to report, which decides whether the receiver
 * hears of it.
 */
#include "platform/PostService.h"

#include "platform/AppVersion.h"
#include "platform/PropertyList.h"
#include "platform/StandardFolders.h"

#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>
#include <QTemporaryDir>
#include <QThreadPool>
#include <QTimer>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>

#include <zip.h>

namespace {

// Files are copied in pieces of this size, so memory use does not grow with the size of the logs.
constexpr qint64 ChunkBytes = 256 * 1024;

QByteArray crlf()
{
    return QByteArrayLiteral("\r\n");
}

bool isWebUrl(const QUrl &url)
{
    // QUrl turns the scheme into small letters when parsing, so an address written with HTTPS
    // passes too. The host check turns away addresses that have a scheme but name no server.
    return url.isValid() && !url.host().isEmpty()
           && (url.scheme() == QLatin1String("https") || url.scheme() == QLatin1String("http"));
}

// Adds the file at path to the archive under name; false when the archive could not be written.
// A file that cannot be read is left out.
bool addToArchive(zipFile archive, const QString &path, const QString &name)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return true;
    zip_fileinfo info{};
    const QDateTime changed = QFileInfo(file).lastModified();
    info.tmz_date.tm_sec = uInt(changed.time().second());
    info.tmz_date.tm_min = uInt(changed.time().minute());
    info.tmz_date.tm_hour = uInt(changed.time().hour());
    info.tmz_date.tm_mday = uInt(changed.date().day());
    // QDate counts months from 1 and the zip structure from 0, so March is stored as 2. The year
    // goes in whole.
    info.tmz_date.tm_mon = uInt(changed.date().month() - 1);
    info.tmz_date.tm_year = uInt(changed.date().year());
    const QByteArray entry = name.toUtf8();
    // The final 1 turns on the zip64 format for the entry, since its size is not known when it is
    // opened and may pass 4 GiB.
    if (zipOpenNewFileInZip64(archive,
                              entry.constData(),
                              &info,
                              nullptr,
                              0,
                              nullptr,
                              0,
                              nullptr,
                              Z_DEFLATED,
                              Z_DEFAULT_COMPRESSION,
                              1)
        != ZIP_OK)
        return false;
    bool ok = true;
    QByteArray chunk;
    while (ok && !(chunk = file.read(ChunkBytes)).isEmpty())
        ok = zipWriteInFileInZip(archive, chunk.constData(), unsigned(chunk.size())) == ZIP_OK;
    // The close stands first so that it runs even after a failed write; the entry must be closed
    // before the archive can be.
    return zipCloseFileInZip(archive) == ZIP_OK && ok;
}

} // namespace

// The state of one upload, kept alive by the callbacks that hold it. Resetting folder deletes the
// directory with the archive and body in it.
struct PostService::Upload
{
    bool silent = false;
    QString description;
    std::unique_ptr<QTemporaryDir> folder;
    bool delayPassed = false;
    // Empty while the body is still being made; a value whose ok is false means that making it
    // failed.
    std::optional<UploadBody> body;
};

PostService *PostService::sharePostService()
{
    // Created on first use and not deleted. The object and its network manager belong to the
    // thread of that first call, and uploads have to be started there.
    static PostService *instance = new PostService;
    return instance;
}

PostService::PostService()
    : m_logFolder(StandardFolders::logsFolder())
    , m_manager(new QNetworkAccessManager(this))
{}

void PostService::setUploadUrl(const QString &url)
{
    // The address comes from the class service; the logs go nowhere but to a web server.
    const QUrl candidate(url, QUrl::StrictMode);
    // A refused address leaves the earlier one in place.
    if (isWebUrl(candidate))
        m_postUrl = candidate;
}

void PostService::setWebApiUrl(const QString &url)
{
    // An empty address is taken as well: it switches the XML report off, and an upload then ends
    // once the archive is stored.
    if (url.isEmpty() || isWebUrl(QUrl(url, QUrl::StrictMode)))
        m_webApiUrl = url;
}

QVariantMap PostService::osDictionary(const QString &osReleasePath)
{
    QVariantMap os{{"type", "linux"}};
    QFile file(osReleasePath);
    if (!file.open(QIODevice::ReadOnly))
        return os;
    for (const QByteArray &line : file.read(64 * 1024).split('\n')) {
        if (!line.startsWith("VERSION_ID="))
            continue;
        // 11 is the length of "VERSION_ID=". The line VERSION_ID="22.04" gives 22.04; the size
        // check keeps a lone quote from counting as both the opening and the closing one.
        QByteArray value = line.mid(11).trimmed();
        if (value.size() >= 2 && (value.startsWith('"') || value.startsWith('\''))
            && value.endsWith(value.at(0)))
            value = value.mid(1, value.size() - 2);
        if (!value.isEmpty())
            os.insert("version", QString::fromUtf8(value));
    }
    return os;
}

QVariantMap PostService::infoDictionary(const QDateTime &now) const
{
    // Ids and the role are written as text and are present even when 0, while empty names and an
    // empty class id are left out.
    QVariantMap conf{{"siteid", QString::number(m_userSiteId)}};
    if (!m_confId.isEmpty())
        conf.insert("id", m_confId);
    if (!m_confName.isEmpty())
        conf.insert("name", m_confName);
    QVariantMap user{{"id", QString::number(m_myUsrId)}, {"role", QString::number(m_myRole)}};
    if (!m_myName.isEmpty())
        user.insert("name", m_myName);
    return {{"time", now.toString("yyyy-MM-dd HH:mm:ss")},
            {"os", osDictionary(m_osReleasePath)},
            {"app", QVariantMap{{"name", "Orvandale"}, {"version", AppVersion::bundleVersion()}}},
            {"conf", conf},
            {"user", user}};
}

// The limit is 345600 seconds: a log 345599 seconds old still passes. A creation time later than
// now gives a negative difference and passes as well.
bool PostService::isRecentLog(const QDateTime &created, const QDateTime &now)
{
    // The whole days between the two: at most 3.
    return created.secsTo(now) < 4 * 24 * 3600;
}

QStringList PostService::recentLogs(const QString &folder, const QDateTime &now)
{
    QStringList logs;
    // Symbolic links are skipped, so a link in the log folder cannot bring in a file from
    // elsewhere.
    const QFileInfoList entries
        = QDir(folder).entryInfoList({"Orvandale*"}, QDir::Files | QDir::NoSymLinks, QDir::Name);
    for (const QFileInfo &entry : entries) {
        const QDateTime birth = entry.birthTime();
        if (isRecentLog(birth.isValid() ? birth : entry.lastModified(), now))
            logs.append(entry.absoluteFilePath());
    }
    return logs;
}

QByteArray PostService::uploadBodyHead(const QString &uploadFileName)
{
    // The delimiter is the boundary with two more dashes in front; the request's Content-Type
    // header carries it without them. The empty line at the end separates the part's headers from
    // the archive's bytes, which must follow directly.
    return crlf() + "--" + Boundary + crlf()
           + "Content-Disposition: form-data; name=\"file1\"; filename=\"" + uploadFileName.toUtf8()
           + "\"" + crlf() + "Content-Type:application/x-zip-compressed" + crlf() + crlf();
}

QByteArray PostService::uploadBodyTail()
{
    // The line break that opens the separator belongs to the delimiter, so it does not become part
    // of the archive. The last delimiter has two dashes after the boundary as well, which ends the
    // form.
    const QByteArray separator = crlf() + "--" + Boundary + crlf();
    return separator + "Content-Disposition: form-data; name=\"submit\"" + crlf() + crlf()
           + "Upload" + separator + "Content-Disposition: form-data; name=\"test\"" + crlf()
           + crlf() + "value" + crlf() + "--" + Boundary + "--" + crlf();
}

PostService::UploadBody PostService::buildUploadBody(const UploadJob &job)
{
    UploadBody result;
    const QString archivePath = job.folder + "/Orvandale_log.zip";
    zipFile archive = zipOpen64(QFile::encodeName(archivePath).constData(), APPEND_STATUS_CREATE);
    if (!archive)
        return result;
    bool ok = true;
    // The path is empty when the information file could not be written; the archive then holds
    // just the logs.
    if (!job.infoPath.isEmpty())
        ok = addToArchive(archive, job.infoPath, QFileInfo(job.infoPath).fileName());
    for (const QString &log : job.logs) {
        if (ok)
            ok = addToArchive(archive, log, QFileInfo(log).fileName());
    }
    // Closing writes the archive's directory and frees the handle, so it is done whether or not
    // the adding succeeded.
    ok = zipClose(archive, nullptr) == ZIP_OK && ok;
    if (!ok)
        return result;

    QFile zipped(archivePath);
    QFile body(job.folder + "/upload-body");
    if (!zipped.open(QIODevice::ReadOnly) || !body.open(QIODevice::WriteOnly))
        return result;
    ok = body.write(uploadBodyHead(job.uploadFileName)) >= 0;
    QByteArray chunk;
    // A short write, as on a full disk, counts as a failure.
    while (ok && !(chunk = zipped.read(ChunkBytes)).isEmpty())
        ok = body.write(chunk) == chunk.size();
    // Flushing brings out write errors still hidden in the buffer before the size is taken for the
    // Content-Length header.
    ok = ok && body.write(uploadBodyTail()) >= 0 && body.flush();
    // The body now holds a copy of the archive, so the original need not take up space during the
    // sending.
    zipped.remove();
    if (!ok)
        return result;
    return {true, body.fileName(), body.size()};
}

QByteArray PostService::reportXml(const QString &fileAddress) const
{
    QByteArray xml;
    QXmlStreamWriter writer(&xml);
    writer.writeStartDocument("1.0", false);
    writer.writeStartElement("clientDiagnosis");
    writer.writeAttribute("siteid", QString::number(m_userSiteId));
    writer.writeAttribute("userid", QString::number(m_myUsrId));
    writer.writeAttribute("confid", m_confId);
    writer.writeStartElement("username");
    writer.writeCDATA(m_myName);
    writer.writeEndElement();
    writer.writeStartElement("desc");
    // CDATA lets the user's text contain characters such as < and & without breaking the report.
    writer.writeCDATA(m_inpuStr.isEmpty() ? QString::fromLatin1(DefaultDescription) : m_inpuStr);
    writer.writeEndElement();
    writer.writeStartElement("file");
    writer.writeAttribute("type", "log");
    writer.writeCDATA(fileAddress);
    writer.writeEndElement();
    writer.writeEndElement();
    writer.writeEndDocument();
    return xml;
}

std::optional<QString> PostService::reportStatus(const QByteArray &reply)
{
    QXmlStreamReader xml(reply);
    std::optional<QString> status;
    while (!xml.atEnd()) {
        // Only character data is compared, and the whole run has to match: "ok" counts, but "ok"
        // followed by a line break does not.
        if (xml.readNext() != QXmlStreamReader::Characters)
            continue;
        if (xml.text() == QLatin1String("ok"))
            status = QStringLiteral("End");
        else if (xml.text() == QLatin1String("fail"))
            status = QStringLiteral("Fail");
    }
    // A parse error outweighs a status already found, so a reply cut off after "ok" gives "Fail".
    if (xml.hasError())
        return QStringLiteral("Fail");
    return status;
}

void PostService::getSendData()
{
    auto upload = std::make_shared<Upload>();
    // Copied into the upload, because the flag may be set again for another upload while this one
    // is still running.
    upload->silent = m_serverRequest;
    m_serverRequest = false;
    // Without the private folder the upload has nowhere of its own to pack in, and fails: its
    // folder is never made anywhere else (an empty base would put it at the root).
    const QString base = StandardFolders::privateTemporaryFolder();
    if (!base.isEmpty())
        upload->folder = std::make_unique<QTemporaryDir>(base + "/upload-XXXXXX");

    QPointer<PostService> self(this);
    // Called once by the timer and once when the body is done. The first call finds the other half
    // missing and returns; the second goes on, so the order in which they finish does not matter.
    auto ready = [self, upload] {
        if (!self || !upload->delayPassed || !upload->body)
            return;
        if (!upload->body->ok) {
            qInfo().noquote() << "create Orvandale_log.zip failed";
            upload->folder.reset();
            self->report(upload, "Fail");
            return;
        }
        self->report(upload, "Play");
        self->send(upload);
    };

    if (!upload->folder || !upload->folder->isValid()) {
        // A failed body is stored at once, and the timer then reports "Fail" after the usual
        // delay, with no "Play" before it.
        upload->body = UploadBody{};
    } else {
        const QDateTime now = QDateTime::currentDateTime();
        const QString stamp = now.toString("yyyyMMddHHmmss");
        UploadJob job;
        job.folder = upload->folder->path();
        job.uploadFileName = QStringLiteral("diagnose-mac-%1.zip").arg(stamp);
        const QString infoPath = job.folder + QStringLiteral("/info-%1.json").arg(stamp);
        if (PropertyList::write(
                infoPath, infoDictionary(now), QFile::ReadOwner | QFile::WriteOwner))
            job.infoPath = infoPath;
        // The worker gets copies of the folder and the time, so it does not read members that the
        // main thread may change.
        const QString logFolder = m_logFolder;
        QThreadPool::globalInstance()->start([self, upload, job, logFolder, now, ready]() mutable {
            job.logs = recentLogs(logFolder, now);
            const UploadBody body = buildUploadBody(job);
            if (!self)
                return;
            // The queued call stores the body on the service's own thread, where the timer also
            // fires, so the record needs no lock.
            QMetaObject::invokeMethod(
                self,
                [upload, body, ready] {
                    upload->body = body;
                    ready();
                },
                Qt::QueuedConnection);
        });
    }
    QTimer::singleShot(m_sendDelayMs, this, [upload, ready] {
        upload->delayPassed = true;
        ready();
    });
}

void PostService::send(const std::shared_ptr<Upload> &upload)
{
    auto *body = new QFile(upload->body->path);
    // The address is checked again here because it is empty until setUploadUrl has accepted one.
    if (!isWebUrl(m_postUrl) || !body->open(QIODevice::ReadOnly)) {
        delete body;
        upload->folder.reset();
        report(upload, "Fail");
        return;
    }
    QNetworkRequest request(m_postUrl);
    request.setTransferTimeout(TimeoutMs);
    request.setRawHeader("Content-Type", QByteArray("multipart/form-data; boundary=") + Boundary);
    request.setRawHeader("Content-Length", QByteArray::number(upload->body->size));
    QNetworkReply *reply = m_manager->post(request, body);
    // The manager reads the file while sending, so it must live as long as the reply; as its child
    // it is deleted with it.
    body->setParent(reply);
    auto exceeded = std::make_shared<bool>(false);
    connect(
        reply, &QNetworkReply::downloadProgress, reply, [reply, exceeded](qint64 received, qint64) {
            if (received > ReplyCap && !*exceeded) {
                *exceeded = true;
                // Aborting makes the reply finish, so the handler below still runs and reports the
                // failure.
                reply->abort();
            }
        });
    connect(reply, &QNetworkReply::finished, this, [this, reply, upload, exceeded] {
        reply->deleteLater();
        const QString text = QString::fromUtf8(reply->read(ReplyCap));
        qInfo().noquote() << "INFO: postDataToService url ==" << text.left(300);
        // The request is over, so the files it was sent from can go, whatever the outcome.
        upload->folder.reset();
        // An answer cut off on the way would name a file the site does not have.
        if (*exceeded || reply->error() != QNetworkReply::NoError
            || !text.startsWith(QLatin1String("http"))) {
            report(upload, "Fail");
            return;
        }
        // With no report address, a stored archive already completes the upload.
        if (m_webApiUrl.isEmpty())
            report(upload, "End");
        else
            fileReport(upload, text.trimmed());
    });
}

void PostService::fileReport(const std::shared_ptr<Upload> &upload, const QString &fileAddress)
{
    const QByteArray xml = reportXml(fileAddress);
    QNetworkRequest request(QUrl(m_webApiUrl, QUrl::StrictMode));
    request.setTransferTimeout(TimeoutMs);
    request.setRawHeader("Content-Type", "text/xml");
    request.setRawHeader("Content-Length", QByteArray::number(xml.size()));
    QNetworkReply *reply = m_manager->post(request, xml);
    connect(reply, &QNetworkReply::finished, this, [this, reply, upload] {
        reply->deleteLater();
        // Without an answer the attribute is missing and converts to 0, which the range check
        // below rejects.
        const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        // No answer, an error status or an answer too large to be a report: the report failed.
        const QByteArray answer = reply->read(ReplyCap + 1);
        // Reading one byte past the cap tells a full answer from one too large: 1048576 bytes
        // pass, 1048577 do not.
        if (status < 200 || status > 299 || answer.size() > ReplyCap) {
            report(upload, "Fail");
            return;
        }
        qInfo().noquote() << "INFO: connect response ==" << QString::fromUtf8(answer.left(300));
        if (const std::optional<QString> result = reportStatus(answer))
            report(upload, *result);
    });
}

void PostService::report(const std::shared_ptr<Upload> &upload, const QString &status)
{
    // The receiver is looked up at each status, so one set or cleared during an upload takes
    // effect at the next. It is a plain pointer the service does not own: it must be cleared
    // before the receiver is destroyed.
    if (m_postLogDelegate && !upload->silent)
        m_postLogDelegate->postLogStatus(status);
}
