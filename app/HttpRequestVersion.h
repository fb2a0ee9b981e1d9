#pragma once

#include <QString>
#include <QVariantMap>

#include <array>
#include <cstdint>

// The version file's rules, without any transfer: how a version text reads, how two versions
// compare and what a version file offers the installed version.
namespace VersionFile {

using Version = std::array<uint32_t, 3>;

// Three numbers from a text such as "1.2.3": split on "."; only the first three pieces count;
// each piece is the value of its leading digits (0 without any, saturated at the largest
// number); a missing piece is 0. So "1.2" reads as 1, 2, 0 and "1.2.3.9" as 1, 2, 3.
Version read(const QString &text);
// Negative, zero or positive as a is below, equal to or above b, the first differing piece
// deciding.
int compare(const QString &a, const QString &b);

// Whether "forceUpgrade" ("lower-upper", both inclusive) covers the installed version. A text
// that does not split into exactly two pieces at "-" forces nothing.
bool forces(const QString &forceUpgrade, const QString &installed);

// What a version file offers: the empty map when it names no version above the installed one;
// otherwise "isForce", "version" (the file's text) and, when the file has them as texts, "appUrl",
// "sha256" and "signature" (of the offered archive). Values that are not texts count as absent.
QVariantMap evaluate(const QVariantMap &file, const QString &installed);

} // namespace VersionFile
