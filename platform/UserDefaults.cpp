/*
 * Keeps settings in one INI file through a single QSettings object, which the mutex guards because
 * its calls are not thread-safe on a shared instance. The typed readers convert on each read and
 * give a null string, zero or false for a missing key. Changes stay pending in QSettings until it
 * writes them, which synchronize forces.
 */
#include "platform/UserDefaults.h"

#include "platform/StandardFolders.h"

#include <QFile>
#include <QFileInfo>

UserDefaults &UserDefaults::standardUserDefaults()
{
    static UserDefaults defaults(StandardFolders::userDefaultsFile());
    return defaults;
}

UserDefaults::UserDefaults(const QString &path)
    : m_settings(std::make_unique<QSettings>(path, QSettings::IniFormat))
{
    // The file's folder is narrowed to mode 0700 even if it existed before, so the path should lie
    // in a folder of the program's own.
    StandardFolders::makePrivateFolder(QFileInfo(path).absolutePath());
}

QVariant UserDefaults::objectForKey(const QString &key) const
{
    QMutexLocker lock(&m_mutex);
    return m_settings->value(key);
}

QString UserDefaults::stringForKey(const QString &key) const
{
    QMutexLocker lock(&m_mutex);
    const QVariant value = m_settings->value(key);
    return value.isValid() ? value.toString() : QString();
}

qint64 UserDefaults::integerForKey(const QString &key) const
{
    QMutexLocker lock(&m_mutex);
    const QVariant value = m_settings->value(key);
    bool ok = false;
    // Whole numbers are tried first, as a double would lose digits beyond 2^53.
    const qint64 number = value.toLongLong(&ok);
    if (ok)
        return number;
    // Fractional text lands here and is cut toward zero: "2.7" gives 2 and "-2.7" gives -2.
    const double real = value.toString().trimmed().toDouble(&ok);
    return ok ? static_cast<qint64>(real) : 0;
}

double UserDefaults::doubleForKey(const QString &key) const
{
    QMutexLocker lock(&m_mutex);
    bool ok = false;
    const double number = m_settings->value(key).toString().trimmed().toDouble(&ok);
    return ok ? number : 0.0;
}

bool UserDefaults::boolForKey(const QString &key) const
{
    QMutexLocker lock(&m_mutex);
    const QString text = m_settings->value(key).toString().trimmed();
    if (text.compare("yes", Qt::CaseInsensitive) == 0
        || text.compare("true", Qt::CaseInsensitive) == 0)
        return true;
    // "0.5" counts as true, while "0", "no" and empty text give false.
    bool ok = false;
    const double number = text.toDouble(&ok);
    return ok && number != 0.0;
}

bool UserDefaults::hasKey(const QString &key) const
{
    QMutexLocker lock(&m_mutex);
    return m_settings->contains(key);
}

void UserDefaults::setObject(const QString &key, const QVariant &value)
{
    QMutexLocker lock(&m_mutex);
    // An invalid variant removes the key, so hasKey then reports false for it.
    if (!value.isValid())
        m_settings->remove(key);
    else
        m_settings->setValue(key, value);
}

void UserDefaults::removeObjectForKey(const QString &key)
{
    QMutexLocker lock(&m_mutex);
    m_settings->remove(key);
}

bool UserDefaults::synchronize()
{
    QMutexLocker lock(&m_mutex);
    m_settings->sync();
    // The mode is set after sync, since sync may have just created the file.
    QFile::setPermissions(m_settings->fileName(), QFile::ReadOwner | QFile::WriteOwner);
    return m_settings->status() == QSettings::NoError;
}

QString UserDefaults::path() const
{
    QMutexLocker lock(&m_mutex);
    return m_settings->fileName();
}
