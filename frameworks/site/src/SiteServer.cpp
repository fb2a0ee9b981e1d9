/*
 * Serves the site over local HTTP. The constructor ties each path to a handler, and listen() must
 * succeed before there are addresses to give out. Uploads pass through SiteForm and land as files
 * under random names in one temporary folder, while maps and lists in memory record which file
 * belongs to which key and which archives are still kept. Downloads go back through those records
 * or through a check of the name's form, and diagnosis reports are parsed and kept in memory only.
 */
#include "frameworks/site/src/SiteServer.h"

#include "frameworks/libPramoxOSX/include/PramoxStandIn.h"
#include "frameworks/site/src/SiteForm.h"
#include "platform/AppVersion.h"
#include "platform/StandardFolders.h"

#include <QDir>
#include <QFile>
#include <QHostAddress>
#include <QHttpServer>
#include <QHttpServerRequest>
#include <QHttpServerResponse>
#include <QJsonArray>
#include <QJsonDocument>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QXmlStreamReader>

#include <algorithm>

namespace {

using Status = QHttpServerResponse::StatusCode;

// Room for the form's other parts and headers beside its file.
constexpr qint64 FormOverhead = 64 * 1024;

// Where uploads are kept: a folder inside the user's private temporary folder; none when that
// folder cannot be had, as a folder elsewhere could be read by others.
std::unique_ptr<QTemporaryDir> storageFolder()
{
    const QString base = StandardFolders::privateTemporaryFolder();
    if (base.isEmpty())
        return nullptr;
    // QTemporaryDir replaces the XXXXXX with random characters and removes the folder with its
    // contents when it is destroyed.
    return std::make_unique<QTemporaryDir>(base + "/site-XXXXXX");
}

QHttpServerResponse plain(const QByteArray &text, Status status = Status::Ok)
{
    return QHttpServerResponse("text/plain; charset=utf-8", text, status);
}

QHttpServerResponse badRequest(const QByteArray &why)
{
    return plain(why, Status::BadRequest);
}

// Accepts just the form that randomName() produces. A name with a slash or a dot fails, so it
// cannot lead out of the folder, and so does the empty name that an unknown image key yields.
bool isStoredName(const QString &name)
{
    static const QRegularExpression pattern(QStringLiteral("^[0-9a-f]{32}$"));
    return pattern.match(name).hasMatch();
}

} // namespace

// The server is held by m_server and is also a child of this object. Members are destroyed before
// the QObject base, and a deleted child takes itself off its parent's list, so the server is
// deleted once.
SiteServer::SiteServer(QObject *parent)
    : QObject(parent)
    , m_server(std::make_unique<QHttpServer>())
    , m_folder(storageFolder())
    , m_versionFile{{"version", AppVersion::bundleVersion()}}
{
    // Its lines are its children, below this object.
    m_server->setParent(this);
    using Method = QHttpServerRequest::Method;
    // The object is read anew for each request, so setVersionFile() also takes effect while the
    // site is serving.
    m_server->route(VersionFilePath, Method::Get, [this] {
        return QHttpServerResponse("application/json",
                                   QJsonDocument(m_versionFile).toJson(QJsonDocument::Compact));
    });
    for (const char *path : {"/info/upload/deal", "/info/upload/doc"}) {
        m_server->route(path, Method::Post, [this](const QHttpServerRequest &request) {
            return uploadPicture(request);
        });
    }
    // FullyDecoded undoes the percent-encoding that uploadPicture() puts into the address. An
    // unknown key gives an empty name, which downloadPicture() answers with Not Found.
    m_server->route("/info/download/doc", Method::Get, [this](const QHttpServerRequest &request) {
        return downloadPicture(
            m_pictures.value(request.query().queryItemValue("imageKey", QUrl::FullyDecoded)));
    });
    m_server->route(
        "/files/<arg>", Method::Get, [this](const QString &name) { return downloadPicture(name); });
    m_server->route("/traupload", Method::Post, [this](const QHttpServerRequest &request) {
        return uploadArchive(request);
    });
    m_server->route("/traces/<arg>", Method::Get, [this](const QString &fileName) {
        return downloadArchive(fileName);
    });
    // The collaborative browser's pages: the start page and three more, each linking to all.
    // Each page fills its window with a colour of its own and shows its links as large blocks in
    // the colours of the pages they lead to, so that whoever looks at a screen can tell the page
    // and hit its links.
    m_server->route("/collab/<arg>", Method::Get, [](const QString &name) {
        // The two lists go together by position: a page's colour has the index of its name.
        const QStringList pages{"start", "one", "two", "three"};
        const QList<QByteArray> colours{"#7FD1AE", "#F28AB2", "#B084CC", "#E8D44D"};
        // This must come before the page is built: indexOf() would give -1 for an unknown name,
        // and the name goes into the HTML as it is.
        if (!pages.contains(name))
            return QHttpServerResponse(QHttpServerResponder::StatusCode::NotFound);
        QByteArray body = "<!doctype html><html><head><meta charset='utf-8'><title>" + name.toUtf8()
                          + "</title></head><body style='margin:0;padding:8px;background:"
                          + colours.at(pages.indexOf(name)) + "'><h1>" + name.toUtf8()
                          + "</h1><ul style='list-style:none;padding:0'>";
        for (qsizetype n = 0; n < pages.size(); ++n)
            body += "<li><a href='/collab/" + pages.at(n).toUtf8()
                    + "' style='display:block;width:200px;height:48px;margin:8px 0;background:"
                    + colours.at(n) + "'>" + pages.at(n).toUtf8() + "</a></li>";
        body += "</ul></body></html>";
        return QHttpServerResponse("text/html", body);
    });
    m_server->route("/api/clientDiagnosis",
                    Method::Post,
                    [this](const QHttpServerRequest &request) { return fileReport(request); });
    // Each line closes after its answer: the client asks this site once in a while (the version
    // file at start, a picture now and then), and a line kept open in between is one more socket
    // the main thread's loop looks at on every wake of the whole class.
    m_server->afterRequest([](QHttpServerResponse &&response) {
        response.setHeader("Connection", "close");
        return std::move(response);
    });
}

SiteServer::~SiteServer() = default;

bool SiteServer::listen()
{
    // The upload handlers use m_folder without checking it, so the site does not start to listen
    // when there is no usable folder.
    if (!m_folder || !m_folder->isValid())
        return false;
    // Port 0 lets the system pick a free port; a returned 0 means failure. m_baseUrl is set only
    // after success, which keeps address() and siteSettings() empty until then.
    const quint16 port = m_server->listen(QHostAddress::LocalHost, 0);
    if (port == 0)
        return false;
    m_baseUrl = QUrl(QStringLiteral("http://127.0.0.1:%1").arg(port));
    return true;
}

QUrl SiteServer::address(const QString &path) const
{
    if (m_baseUrl.isEmpty())
        return {};
    return QUrl(m_baseUrl.toString() + path);
}

QList<std::pair<QString, QString>> SiteServer::siteSettings() const
{
    if (m_baseUrl.isEmpty())
        return {};
    return {{"pic.server.address", m_baseUrl.toString()},
            {"diagnose.upload.url", diagnoseUploadUrl().toString()},
            {"web.api.url", webApiUrl().toString()},
            {"collaborative.start.page", collaborativeStartPageUrl().toString()}};
}

void SiteServer::publishSiteSettings() const
{
    for (const auto &[key, value] : siteSettings())
        pramox::setSiteSetting(key.toStdString(), value.toStdString());
}

QString SiteServer::randomName()
{
    // Four words of 32 bits are 16 bytes, which toHex() writes as the 32 digits that
    // isStoredName() expects.
    quint32 words[4];
    QRandomGenerator::system()->fillRange(words);
    return QString::fromLatin1(
        QByteArray(reinterpret_cast<const char *>(words), sizeof words).toHex());
}

QHttpServerResponse SiteServer::uploadPicture(const QHttpServerRequest &request)
{
    // Refuses an oversized body before it is parsed and copied into parts. The overhead leaves
    // room for the rest of the form, so the picture's own size is checked again below.
    if (request.body().size() > m_pictureLimit + FormOverhead)
        return badRequest("the picture is too large");
    const auto form = SiteForm::read(request.value("Content-Type"), request.body());
    if (!form)
        return badRequest("not a form");
    const SiteForm::Part *file = SiteForm::find(*form, "file");
    if (!file || !file->hasFileName || file->data.isEmpty())
        return badRequest("the form has no picture");
    if (file->data.size() > m_pictureLimit)
        return badRequest("the picture is too large");
    const SiteForm::Part *keyPart = SiteForm::find(*form, "imageKey");
    const QString name = randomName();
    // Without a key from the client the stored name serves as the key, so the second address in
    // the answer works either way.
    const QString key
        = keyPart && !keyPart->data.isEmpty() ? QString::fromUtf8(keyPart->data) : name;
    QFile stored(m_folder->filePath(name));
    if (!stored.open(QIODevice::WriteOnly) || stored.write(file->data) != file->data.size()) {
        stored.remove();
        return plain("cannot store the picture", Status::InternalServerError);
    }
    // A key sent again points to the newer picture from now on. The earlier file stays in the
    // folder and can still be fetched under its stored name.
    m_pictures.insert(key, name);
    // Two addresses for the same picture: the first by its stored name, the second by its key,
    // percent-encoded because the client may choose any text.
    const QJsonArray data{address("/files/" + name).toString(),
                          m_baseUrl.toString() + "/info/download/doc?imageKey="
                              + QString::fromLatin1(QUrl::toPercentEncoding(key))};
    return QHttpServerResponse(QJsonObject{{"code", 200}, {"data", data}});
}

QHttpServerResponse SiteServer::downloadPicture(const QString &name) const
{
    if (!isStoredName(name))
        return plain("not here", Status::NotFound);
    QFile file(m_folder->filePath(name));
    if (!file.open(QIODevice::ReadOnly))
        return plain("not here", Status::NotFound);
    // The type is the same for every picture; the stored bytes are not examined.
    return QHttpServerResponse("image/jpeg", file.readAll());
}

QHttpServerResponse SiteServer::uploadArchive(const QHttpServerRequest &request)
{
    if (request.body().size() > m_archiveLimit + FormOverhead)
        return badRequest("the archive is too large");
    const auto form = SiteForm::read(request.value("Content-Type"), request.body());
    if (!form)
        return badRequest("not a form");
    const SiteForm::Part *file = SiteForm::find(*form, "file1");
    if (!file || !file->hasFileName || file->data.isEmpty())
        return badRequest("the form has no archive");
    // An archive larger than the bound on all archives together could not fit even after every
    // older one was removed, so it is refused before any is.
    if (file->data.size() > m_archiveLimit || file->data.size() > m_storedArchiveByteLimit)
        return badRequest("the archive is too large");
    // Runs after the checks, so a refused form costs no stored archive.
    makeRoomForArchive(file->data.size());
    if (!QDir(m_folder->path()).mkpath(QStringLiteral("traces")))
        return plain("cannot store the archive", Status::InternalServerError);
    const QString fileName = randomName() + ".zip";
    QFile stored(archivePath(fileName));
    if (!stored.open(QIODevice::WriteOnly) || stored.write(file->data) != file->data.size()) {
        stored.remove();
        return plain("cannot store the archive", Status::InternalServerError);
    }
    // Recorded only once the file is written, so the list and the byte total count no archive that
    // failed to be stored.
    m_archives.append({fileName, file->data.size()});
    m_archiveBytes += file->data.size();
    return plain(address("/traces/" + fileName).toString().toUtf8());
}

QString SiteServer::archivePath(const QString &fileName) const
{
    return m_folder->filePath("traces/" + fileName);
}

void SiteServer::makeRoomForArchive(qint64 bytes)
{
    // With a limit of 100 bytes, archives of 60 and 30 held and 50 to come, 90 + 50 is too much;
    // the 60 goes, and 30 + 50 fits. The count is compared with >= because one more is about to be
    // added. An empty list ends the loop.
    while (!m_archives.isEmpty()
           && (m_archives.size() >= m_storedArchiveLimit
               || m_archiveBytes + bytes > m_storedArchiveByteLimit)) {
        const StoredArchive oldest = m_archives.takeFirst();
        QFile::remove(archivePath(oldest.fileName));
        m_archiveBytes -= oldest.bytes;
    }
}

QHttpServerResponse SiteServer::downloadArchive(const QString &fileName) const
{
    // The name is compared with the kept archives instead of a pattern, so a request's text
    // becomes a path only when it equals a name made here.
    const bool kept = std::any_of(m_archives.cbegin(),
                                  m_archives.cend(),
                                  [&](const StoredArchive &a) { return a.fileName == fileName; });
    QFile file(kept ? archivePath(fileName) : QString());
    if (!kept || !file.open(QIODevice::ReadOnly))
        return plain("not here", Status::NotFound);
    return QHttpServerResponse("application/zip", file.readAll());
}

QList<QByteArray> SiteServer::archives() const
{
    QList<QByteArray> contents;
    for (const StoredArchive &archive : m_archives) {
        QFile file(archivePath(archive.fileName));
        // A file that cannot be read gives an empty entry, so the positions still match
        // m_archives.
        contents.append(file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray());
    }
    return contents;
}

QString SiteServer::folder() const
{
    return m_folder && m_folder->isValid() ? m_folder->path() : QString();
}

QHttpServerResponse SiteServer::fileReport(const QHttpServerRequest &request)
{
    // No overhead is added here, as the body is the report itself and not a form.
    if (request.body().size() > MaximumReportBytes)
        return badRequest("the report is too large");
    QXmlStreamReader xml(request.body());
    Report report;
    bool root = false;
    bool file = false;
    // Elements count at whatever depth they stand, and a repeated one replaces the earlier value.
    // An XML error also makes atEnd() true, so malformed input ends the loop.
    while (!xml.atEnd()) {
        if (xml.readNext() != QXmlStreamReader::StartElement)
            continue;
        if (xml.name() == QLatin1String("clientDiagnosis")) {
            root = true;
            report.siteId = xml.attributes().value("siteid").toString();
            report.userId = xml.attributes().value("userid").toString();
            report.confId = xml.attributes().value("confid").toString();
        } else if (xml.name() == QLatin1String("username")) {
            // readElementText() reads on to the closing tag and raises an error if it meets a
            // child element, which fails the whole report below.
            report.userName = xml.readElementText();
        } else if (xml.name() == QLatin1String("desc")) {
            report.desc = xml.readElementText();
        } else if (xml.name() == QLatin1String("file")) {
            report.file = xml.readElementText();
            file = true;
        }
    }
    const char *answer = "<?xml version=\"1.0\" encoding=\"UTF-8\"?><result>%1</result>";
    // A document that breaks off early counts as an error too. The user name, the description and
    // the three ids may be missing and then stay empty; without the file's text the report is not
    // kept.
    if (xml.hasError() || !root || !file || report.file.isEmpty())
        return QHttpServerResponse(
            "text/xml", QByteArray(answer).replace("%1", "fail"), Status::BadRequest);
    m_reports.append(report);
    return QHttpServerResponse("text/xml", QByteArray(answer).replace("%1", "ok"));
}
