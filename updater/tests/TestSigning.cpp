#include "updater/tests/TestSigning.h"

#include "updater/InstalledTree.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <openssl/evp.h>
#include <openssl/pem.h>
#include <sys/stat.h>

namespace TestSigning {
namespace {

EVP_PKEY *makeKey()
{
    return EVP_PKEY_Q_keygen(nullptr, nullptr, "ED25519");
}

// One key pair for the whole test program, made on first use.
EVP_PKEY *testKey()
{
    static EVP_PKEY *const key = makeKey();
    return key;
}

QByteArray publicPem(EVP_PKEY *key)
{
    BIO *bio = BIO_new(BIO_s_mem());
    QByteArray pem;
    if (bio && PEM_write_bio_PUBKEY(bio, key) == 1) {
        char *data = nullptr;
        const long size = BIO_get_mem_data(bio, &data);
        pem = QByteArray(data, int(size));
    }
    BIO_free(bio);
    return pem;
}

} // namespace

QString sign(const QByteArray &bytes)
{
    EVP_MD_CTX *context = EVP_MD_CTX_new();
    unsigned char signature[64];
    size_t length = sizeof signature;
    const bool ok = context
                    && EVP_DigestSignInit(context, nullptr, nullptr, nullptr, testKey()) == 1
                    && EVP_DigestSign(context,
                                      signature,
                                      &length,
                                      reinterpret_cast<const unsigned char *>(bytes.constData()),
                                      size_t(bytes.size()))
                           == 1;
    EVP_MD_CTX_free(context);
    if (!ok)
        return {};
    return QString::fromLatin1(
        QByteArray(reinterpret_cast<const char *>(signature), int(length)).toBase64());
}

QString signFile(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return sign(file.readAll());
}

bool installKey(const QString &tree)
{
    const QString path = updater::InstalledTree::updateKeyPath(tree);
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)
        || file.write(publicPem(testKey())) <= 0)
        return false;
    file.close();
    return ::chmod(QFile::encodeName(path).constData(), 0644) == 0;
}

QByteArray strangerKeyPem()
{
    EVP_PKEY *stranger = makeKey();
    const QByteArray pem = publicPem(stranger);
    EVP_PKEY_free(stranger);
    return pem;
}

QByteArray otherKindKeyPem()
{
    EVP_PKEY *key = EVP_PKEY_Q_keygen(nullptr, nullptr, "EC", "P-256");
    const QByteArray pem = key ? publicPem(key) : QByteArray();
    EVP_PKEY_free(key);
    return pem;
}

} // namespace TestSigning
