#pragma once

#include "platform/UserDefaults.h"
#include "roomstate/ClassSettings.h"

#include <QString>
#include <QVariant>

#include <utility>
#include <vector>

// Keeps the user defaults the device windows write (every settings row and the device choices)
// as they were at its construction, and puts them back at its destruction: a test that switches
// something once leaves no stored value behind for the tests after it.
class StoredSettingsKept
{
public:
    StoredSettingsKept()
    {
        for (const ClassSettingRow &row : ClassSettings::rows())
            keep(QString::fromLatin1(row.defaultsKey));
        for (DeviceChoice choice :
             {DeviceChoice::SelectMic, DeviceChoice::SelectSpeaker, DeviceChoice::SelectCamera})
            keep(QString::fromLatin1(ClassSettings::defaultsKey(choice)));
    }
    ~StoredSettingsKept()
    {
        UserDefaults &defaults = UserDefaults::standardUserDefaults();
        for (const auto &[key, value] : m_kept) {
            if (value.isValid())
                defaults.setObject(key, value);
            else
                defaults.removeObjectForKey(key);
        }
    }
    StoredSettingsKept(const StoredSettingsKept &) = delete;
    StoredSettingsKept &operator=(const StoredSettingsKept &) = delete;

private:
    void keep(const QString &key)
    {
        const UserDefaults &defaults = UserDefaults::standardUserDefaults();
        m_kept.emplace_back(key, defaults.hasKey(key) ? defaults.objectForKey(key) : QVariant());
    }

    std::vector<std::pair<QString, QVariant>> m_kept;
};
