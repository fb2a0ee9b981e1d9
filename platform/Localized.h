#pragma once

#include <QString>

// The program's own texts by key, from its string table resources/strings/zh_CN.json (a JSON
// object of key → text). Safe to call from any thread.
namespace Localized {

// The text for key; the key itself when the table has no such key.
QString string(const QString &key);
// Loads the table from another folder (tests); an empty folder returns to the default.
void setStringsFolder(const QString &folder);

} // namespace Localized
