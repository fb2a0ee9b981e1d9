#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

// Zip archives made by the tests with minizip, entry by entry, so each test can hold exactly the
// entry it is about.
namespace TestArchive {

struct Entry
{
    QByteArray name;
    QByteArray data;
    quint32 mode = 0100644; // the Unix type and rights stored in the entry
    bool unixHost = true;   // false: an entry as made on a system without Unix rights
};

bool make(const QString &path, const QList<Entry> &entries);
// A client tree in the folder <bundleName>: bin/<bundleName> (the recording test client) and
// share/orvandale/version holding version.
QList<Entry> client(const QByteArray &version, const QByteArray &bundleName = "orvandale");

} // namespace TestArchive
