#pragma once

#include <QByteArray>
#include <QString>

// A publisher's Ed25519 key pair made for the tests: archives are signed with its private key and
// client trees get its public key as their update key.
namespace TestSigning {

// Base64 signature of the file's bytes with the test key.
QString signFile(const QString &path);
QString sign(const QByteArray &bytes);
// Writes the test public key as tree's update key (0644).
bool installKey(const QString &tree);
// The PEM of another Ed25519 public key, which the test signatures do not verify with.
QByteArray strangerKeyPem();
// The PEM of a well-formed public key that is no Ed25519 key (an elliptic-curve P-256 key).
QByteArray otherKindKeyPem();

} // namespace TestSigning
