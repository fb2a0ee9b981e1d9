#pragma once

#include <QString>

namespace updater {

// What the client hands over to the updater in its instruction file "Updater.plist", a property
// list whose root dictionary holds these texts under the keys "downloadUrl", "launchCode",
// "bundleName", "productPath" and, when the version information names them, "sha256" (the
// archive's digest) and "signature" (its Ed25519 signature, base64).
struct UpdateInstructions
{
    QString downloadUrl; // the new version's zip archive
    QString launchCode;  // what the relaunched client is given; never logged
    QString bundleName;  // the client executable's name under bin/ of the installed tree
    QString productPath; // the installed client tree (the install prefix)
    QString sha256;      // lower-case hex digest the archive must match; empty when not given
    QString signature;   // base64 Ed25519 signature over the archive; installing needs one
};

namespace InstructionFile {

// Reads the instruction file at path. Other keys and values that are not texts are skipped.
// False with a message when the file is missing, too large or not a property list.
bool read(const QString &path, UpdateInstructions *instructions, QString *error);
// Checks the values before anything is downloaded: an allowed download address, a plain client
// name, an absolute client folder and, when present, a well-formed digest.
bool validate(const UpdateInstructions &instructions, QString *error);

} // namespace InstructionFile

} // namespace updater
