/*
 * Turns the client's property list into an UpdateInstructions and checks the values in it. read()
 * limits the size and hands the bytes to parse(), which judges only the structure: a key that is
 * absent simply leaves its text empty. validate() then decides which texts may be empty and what
 * form the others need, so it has to run on the result before the values are used.
 */
#include "updater/InstructionFile.h"

#include "updater/ArchiveDownload.h"
#include "updater/ArchiveSignature.h"
#include "updater/InstalledTree.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QXmlStreamReader>

#include <iterator>

namespace updater {

namespace InstructionFile {
namespace {

// The client writes a few short texts; anything much larger is not its file.
constexpr qint64 maximumFileSize = 64 * 1024;

bool parse(const QByteArray &content, UpdateInstructions *instructions, QString *error)
{
    QXmlStreamReader xml(content);
    if (!xml.readNextStartElement() || xml.name() != QLatin1String("plist")) {
        *error = QStringLiteral("not a property list");
        return false;
    }
    if (!xml.readNextStartElement() || xml.name() != QLatin1String("dict")) {
        *error = QStringLiteral("the property list holds no dictionary");
        return false;
    }
    // Values are collected here and copied out at the end, so the caller's instructions stay
    // untouched when parsing fails.
    UpdateInstructions read;
    QString *const targets[] = {&read.downloadUrl,
                                &read.launchCode,
                                &read.bundleName,
                                &read.productPath,
                                &read.sha256,
                                &read.signature};
    // Runs parallel to targets: keys[i] is stored through targets[i], so both lists need the same
    // order and length.
    const char *const keys[]
        = {"downloadUrl", "launchCode", "bundleName", "productPath", "sha256", "signature"};
    while (xml.readNextStartElement()) {
        // Also catches a key whose value was left out: in key, key, string, the second key is
        // taken as the first one's value, and the string then arrives here without a key.
        if (xml.name() != QLatin1String("key")) {
            *error = QStringLiteral("a dictionary value without key");
            return false;
        }
        const QString key = xml.readElementText();
        if (!xml.readNextStartElement()) {
            *error = QStringLiteral("the key %1 has no value").arg(key);
            return false;
        }
        QString *target = nullptr;
        for (size_t i = 0; i < std::size(keys); ++i) {
            if (key == QLatin1String(keys[i]))
                target = targets[i];
        }
        // An unknown key, or a known one whose value is not a string, is stepped over with all its
        // children. When a key appears twice, the last string wins.
        if (target && xml.name() == QLatin1String("string"))
            *target = xml.readElementText();
        else
            xml.skipCurrentElement();
    }
    // The loop ends in the same way at the closing dict tag and at a syntax error, such as a file
    // cut off halfway; only this test tells them apart.
    if (xml.hasError()) {
        *error = QStringLiteral("not a property list: %1").arg(xml.errorString());
        return false;
    }
    *instructions = read;
    return true;
}

} // namespace

bool read(const QString &path, UpdateInstructions *instructions, QString *error)
{
    QString ignored;
    if (!error)
        error = &ignored;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        *error = QStringLiteral("cannot read %1: %2").arg(path, file.errorString());
        return false;
    }
    if (file.size() > maximumFileSize) {
        *error = QStringLiteral("%1 is too large").arg(path);
        return false;
    }
    // The read has its own limit, so a file that grows after the size check still cannot bring in
    // more than 65536 bytes.
    return parse(file.read(maximumFileSize), instructions, error);
}

// Reports the first value that fails. The launch code is not examined here.
bool validate(const UpdateInstructions &instructions, QString *error)
{
    QString ignored;
    if (!error)
        error = &ignored;
    if (instructions.downloadUrl.isEmpty()) {
        *error = QStringLiteral("no download address");
        return false;
    }
    if (!ArchiveDownload::isAllowedUrl(QUrl(instructions.downloadUrl))) {
        *error = QStringLiteral("the download address is not an https address");
        return false;
    }
    if (!InstalledTree::isSafeBundleName(instructions.bundleName)) {
        *error = QStringLiteral("the client name \"%1\" is not a plain file name")
                     .arg(instructions.bundleName);
        return false;
    }
    // Only the form of the path is tested; whether a client lives there is for
    // InstalledTree::check() to find out.
    if (!QDir::isAbsolutePath(instructions.productPath)) {
        *error = QStringLiteral("the client folder \"%1\" is not an absolute path")
                     .arg(instructions.productPath);
        return false;
    }
    static const QRegularExpression digest(QStringLiteral("^[0-9a-fA-F]{64}$"));
    // An empty digest passes, since the client may have none to give. Otherwise it takes 64 hex
    // digits, the 32 bytes of SHA-256, in either letter case.
    if (!instructions.sha256.isEmpty() && !digest.match(instructions.sha256).hasMatch()) {
        *error = QStringLiteral("the archive digest is not a SHA-256 digest");
        return false;
    }
    // A missing signature is refused when installing, after the download, where the user sees
    // why; one that cannot be a signature is a damaged instruction file.
    if (!instructions.signature.isEmpty()
        && !ArchiveSignature::isWellFormed(instructions.signature)) {
        *error = QStringLiteral("the archive signature is not an Ed25519 signature");
        return false;
    }
    return true;
}

} // namespace InstructionFile

} // namespace updater
