#pragma once

#include <QMutex>
#include <QSettings>
#include <QString>
#include <QVariant>

#include <memory>

// The program's user defaults: one settings file that outlives the run. Values are kept as the
// program writes them, so a setting written as decimal text reads back as that text.
class UserDefaults
{
public:
    // The process-wide defaults at StandardFolders::userDefaultsFile().
    static UserDefaults &standardUserDefaults();

    explicit UserDefaults(const QString &path);

    QVariant objectForKey(const QString &key) const;
    QString stringForKey(const QString &key) const;
    // 0 when missing or not a number; decimal text counts as its number.
    qint64 integerForKey(const QString &key) const;
    double doubleForKey(const QString &key) const;
    // NO when missing; "1", "YES", "true" and non-zero numbers count as YES.
    bool boolForKey(const QString &key) const;
    bool hasKey(const QString &key) const;

    void setObject(const QString &key, const QVariant &value);
    void removeObjectForKey(const QString &key);
    // Writes pending changes to disk; the file is private to the user.
    bool synchronize();

    QString path() const;

private:
    // The log queue records the log path while the main thread reads its settings.
    mutable QMutex m_mutex;
    std::unique_ptr<QSettings> m_settings;
};
