#pragma once

#include "testsupport/TestEnvironment.h"

#include <QByteArray>
#include <QFile>
#include <QTemporaryDir>

// While it lives, the private temporary folder cannot be made: XDG_RUNTIME_DIR points at a folder
// where a plain file holds the private folder's name. The earlier value comes back at its end.
struct PrivateFolderUnavailable
{
    PrivateFolderUnavailable()
        : saved(qgetenv("XDG_RUNTIME_DIR"))
    {
        QFile blocker(place.filePath("Orvandale-tmp"));
        blocker.open(QIODevice::WriteOnly);
        qputenv("XDG_RUNTIME_DIR", place.path().toLocal8Bit());
    }
    ~PrivateFolderUnavailable() { qputenv("XDG_RUNTIME_DIR", saved); }

    QTemporaryDir place{TestEnvironment::root() + "/runtime-XXXXXX"};
    QByteArray saved;
};
