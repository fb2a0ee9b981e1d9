#pragma once

#include <QString>

// The program's own texts by key, from resources/strings/*.json (objects of key → text).
namespace Localized {

// The text for key; the key itself when the table has no such key.
QString string(const QString &key);
// Loads the tables from another folder (tests); an empty folder returns to the default.
void setStringsFolder(const QString &folder);

} // namespace Localized
