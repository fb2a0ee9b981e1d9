#pragma once

#include <QFile>
#include <QString>
#include <QVariantMap>

// Property lists in their XML form: the updater's instruction file and the information file of
// the diagnostic archive. Texts, integers, reals, booleans, dates, data, arrays and dictionaries.
namespace PropertyList {

// The dictionary at path. Empty, with ok false, when the file is missing, larger than 1 MiB or
// not a property list whose root is a dictionary.
QVariantMap read(const QString &path, bool *ok = nullptr);
// Writes dictionary as an XML property list, atomically, with the given file mode.
bool write(const QString &path, const QVariantMap &dictionary, QFile::Permissions permissions);

} // namespace PropertyList
