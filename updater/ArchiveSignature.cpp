/*
 * Decides whether an archive file carries a valid Ed25519 signature for the given public key,
 * stopping at the first check that fails. verify() works through the signature text, the key
 * file's type and rights, and the key itself before it maps the archive and hands everything to
 * OpenSSL. That order also settles the blame: a refusal before the archive is opened leaves
 * downloadAtFault false, a later one leaves it true. Nothing is kept between calls.
 */
#include "updater/ArchiveSignature.h"

#include <QByteArray>
#include <QFile>
#include <QFileInfo>

#include <memory>

#include <openssl/evp.h>
#include <openssl/pem.h>
#include <sys/stat.h>
#include <unistd.h>

namespace updater {

namespace ArchiveSignature {
namespace {

// A PEM public key is a few hundred bytes; anything much larger is not one.
constexpr qint64 maximumKeyFileSize = 16 * 1024;

// These deleters let unique_ptr release the OpenSSL objects on every return path, early refusals
// included.
struct PkeyFree
{
    void operator()(EVP_PKEY *key) const { EVP_PKEY_free(key); }
};
struct MdCtxFree
{
    void operator()(EVP_MD_CTX *context) const { EVP_MD_CTX_free(context); }
};
struct BioFree
{
    void operator()(BIO *bio) const { BIO_free(bio); }
};

// An empty result means refused and cannot be mistaken for a signature, which has exactly
// signatureBytes bytes. The abort option rejects stray characters that the default decoding would
// skip.
QByteArray decodeSignature(const QString &signatureBase64)
{
    const auto decoded = QByteArray::fromBase64Encoding(signatureBase64.toLatin1(),
                                                        QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded || decoded.decoded.size() != signatureBytes)
        return {};
    return decoded.decoded;
}

std::unique_ptr<EVP_PKEY, PkeyFree> readKey(const QString &path, QString *error)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        *error = QStringLiteral("no update key is installed at %1").arg(path);
        return nullptr;
    }
    // One byte more than allowed is asked for, so a file of 16384 bytes passes while a larger one
    // shows itself as 16385 without being read whole.
    const QByteArray pem = file.read(maximumKeyFileSize + 1);
    if (pem.size() > maximumKeyFileSize) {
        *error = QStringLiteral("the update key %1 is too large to be a key").arg(path);
        return nullptr;
    }
    // The BIO reads straight from pem's memory without copying it, so pem must outlive it; being
    // declared earlier, it is destroyed later.
    std::unique_ptr<BIO, BioFree> bio(BIO_new_mem_buf(pem.constData(), int(pem.size())));
    std::unique_ptr<EVP_PKEY, PkeyFree> key(
        bio ? PEM_read_bio_PUBKEY(bio.get(), nullptr, nullptr, nullptr) : nullptr);
    // PEM_read_bio_PUBKEY also accepts other kinds of key, such as RSA, so the type needs its own
    // test.
    if (!key || EVP_PKEY_get_id(key.get()) != EVP_PKEY_ED25519) {
        *error = QStringLiteral("the update key %1 is not an Ed25519 public key").arg(path);
        return nullptr;
    }
    return key;
}

} // namespace

// Judges the form alone; neither the key nor the archive is needed.
bool isWellFormed(const QString &signatureBase64)
{
    return !decodeSignature(signatureBase64).isEmpty();
}

// error must point to a string here, as it is written without a test; verify() makes sure of that
// for its own call.
bool isTrustedKeyFile(const QString &path, QString *error)
{
    // Empty when nothing exists at the path, and also for a link that leads nowhere.
    const QString canonical = QFileInfo(path).canonicalFilePath();
    if (canonical.isEmpty()) {
        *error = QStringLiteral("no update key is installed at %1").arg(path);
        return false;
    }
    // The resolved path differs from the absolute one when a link stands anywhere on the way, in a
    // parent folder too; lstat() then rules out folders and special files.
    struct stat info = {};
    if (canonical != QFileInfo(path).absoluteFilePath()
        || ::lstat(QFile::encodeName(canonical).constData(), &info) != 0
        || !S_ISREG(info.st_mode)) {
        *error = QStringLiteral("the update key %1 is not a plain file").arg(path);
        return false;
    }
    // Mode 0644 passes and 0664 is refused for its group write bit; who may read the key does not
    // matter. In a process run by root, getuid() is 0 and only root's own file passes.
    if ((info.st_uid != 0 && info.st_uid != ::getuid())
        || (info.st_mode & (S_IWGRP | S_IWOTH)) != 0) {
        *error = QStringLiteral("the update key %1 can be changed by other users").arg(path);
        return false;
    }
    return true;
}

bool verify(const QString &archivePath,
            const QString &signatureBase64,
            const QString &publicKeyPath,
            QString *error,
            bool *downloadAtFault)
{
    QString ignored;
    if (!error)
        error = &ignored;
    bool ignoredFault = false;
    if (!downloadAtFault)
        downloadAtFault = &ignoredFault;
    *downloadAtFault = false;
    if (signatureBase64.isEmpty()) {
        *error = QStringLiteral("the update archive is not signed");
        return false;
    }
    const QByteArray signature = decodeSignature(signatureBase64);
    if (signature.isEmpty()) {
        *error = QStringLiteral("the update archive's signature is not an Ed25519 signature");
        return false;
    }
    if (!isTrustedKeyFile(publicKeyPath, error))
        return false;
    const auto key = readKey(publicKeyPath, error);
    if (!key)
        return false;

    // From here on only the archive's bytes decide.
    *downloadAtFault = true;
    QFile archive(archivePath);
    if (!archive.open(QIODevice::ReadOnly)) {
        *error = QStringLiteral("cannot read the update archive: %1").arg(archive.errorString());
        return false;
    }
    // Ed25519 signs the message whole, so the archive is mapped rather than read into memory.
    const qint64 size = archive.size();
    // A file of no bytes cannot be mapped, so an empty archive is verified as a message of length
    // 0, with the address of a real byte given instead of null. The mapping lasts as long as
    // archive, which covers the verification.
    const uchar *bytes = size > 0 ? archive.map(0, size) : nullptr;
    if (size > 0 && !bytes) {
        *error = QStringLiteral("cannot read the update archive: %1").arg(archive.errorString());
        return false;
    }
    static const unsigned char empty = 0;
    std::unique_ptr<EVP_MD_CTX, MdCtxFree> context(EVP_MD_CTX_new());
    // Ed25519 takes no separate digest, hence the null type, and OpenSSL offers it only through
    // this one-shot call. Only 1 means verified; 0 and negative results are both refusals.
    const bool verified
        = context && EVP_DigestVerifyInit(context.get(), nullptr, nullptr, nullptr, key.get()) == 1
          && EVP_DigestVerify(context.get(),
                              reinterpret_cast<const unsigned char *>(signature.constData()),
                              size_t(signature.size()),
                              bytes ? bytes : &empty,
                              size_t(size))
                 == 1;
    if (!verified) {
        *error = QStringLiteral("the update archive's signature does not verify: it was not "
                                "made by the publisher of this client, or the archive is damaged");
        return false;
    }
    *downloadAtFault = false;
    return true;
}

} // namespace ArchiveSignature

} // namespace updater
