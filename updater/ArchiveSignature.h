#pragma once

#include <QString>

namespace updater {

// An update archive is installed only when it carries an Ed25519 signature, made over the whole
// archive file with the publisher's private key, that verifies with the public key installed in
// the client tree (libexec/orvandale/update-key.pem, PEM). TLS only says where the archive came
// from; the signature says who made it, so a changed version file or download server cannot
// install a program of its own.
namespace ArchiveSignature {

// An Ed25519 signature is 64 bytes; base64 makes 88 characters of them.
inline constexpr int signatureBytes = 64;

// Whether text is standard base64 of a 64-byte signature.
bool isWellFormed(const QString &signatureBase64);
// Whether the key file may be trusted: a regular file reached without links, belonging to the
// administrator or to this user (the owner of a user's own installation), and writable by
// nobody else. False with a message otherwise.
bool isTrustedKeyFile(const QString &path, QString *error);
// Verifies signatureBase64 over the archive's bytes with the public key at publicKeyPath. False
// with a message for the user when the signature is missing or malformed, the key missing,
// untrusted or not an Ed25519 key, the archive unreadable, or the signature does not verify.
// When refused, downloadAtFault (if given) says whether the archive's bytes were the reason (a
// new download may pass) rather than the signature given or the key (no new download changes
// those).
bool verify(const QString &archivePath,
            const QString &signatureBase64,
            const QString &publicKeyPath,
            QString *error,
            bool *downloadAtFault = nullptr);

} // namespace ArchiveSignature

} // namespace updater
