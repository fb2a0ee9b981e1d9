#pragma once

#include <QByteArray>
#include <QMap>
#include <QString>
#include <QStringList>

// Installed client trees made by the tests. Their client is a small script that writes the
// tree's version and its arguments (and, started with --code-stdin, what it read on standard input)
// into the file named by $ORV_TEST_RECORD, so a test sees which client started and with what.
namespace TestTrees {

QByteArray recorderScript();
// Makes a client tree at path: bin/<bundleName> (the recorder), share/orvandale/version and,
// the test update key (TestSigning) and, when given, the privileged helper in libexec/orvandale.
void makeClient(const QString &path,
                const QByteArray &version,
                const QString &bundleName = "orvandale",
                const QString &helper = {});
// Every file and folder below path with its type, rights and content, to compare trees.
QMap<QString, QString> snapshot(const QString &path);
// Starts path/bin/<bundleName> with the arguments, waits, and returns what it recorded:
// "<version>|<argument count>|<arguments…>"; empty when it did not start.
QString startClient(const QString &tree,
                    const QStringList &arguments = {},
                    const QString &bundleName = "orvandale");
// What a recorder wrote into recordFile, in the form above.
QString readRecord(const QString &recordFile);
// Names in folder that are not in expected (leftover staging or unpack folders).
QStringList strayEntries(const QString &folder, const QStringList &expected);

} // namespace TestTrees
