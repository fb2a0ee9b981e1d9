#pragma once

#include "DeviceDetection/DeviceHost.h"
#include "frameworks/libPramoxOSX/include/MediaDevices.h"
#include "roomstate/ClassSettings.h"
#include "roomstate/RoomState.h"

#include <string>
#include <vector>

// A device host that writes down every change the device windows ask of the room, in order, and
// lands each in the test's own room state, so that what a window reads back is what it wrote. In
// force from its construction to its destruction.
class RecordingDeviceHost : public DeviceHost
{
public:
    explicit RecordingDeviceHost(RoomState &room)
        : m_room(room)
    {
        DeviceHost::setCurrent(this);
    }
    ~RecordingDeviceHost() override
    {
        if (&DeviceHost::current() == this)
            DeviceHost::setCurrent(nullptr);
    }
    RecordingDeviceHost(const RecordingDeviceHost &) = delete;
    RecordingDeviceHost &operator=(const RecordingDeviceHost &) = delete;

    // The changes asked for, as "chooseDevice(microphone, 1)", "setClassSetting(enableMirror, 1)".
    std::vector<std::string> calls;

    static std::string typeName(uint8_t type)
    {
        switch (type) {
        case DeviceType::Camera:
            return "camera";
        case DeviceType::Microphone:
            return "microphone";
        case DeviceType::Speaker:
            return "speaker";
        }
        return "type " + std::to_string(type);
    }

    void chooseDevice(uint8_t type, int64_t row) override
    {
        calls.push_back("chooseDevice(" + typeName(type) + ", " + std::to_string(row) + ")");
        if (type == DeviceType::Camera)
            m_room.setCameraIndex(row);
        else if (type == DeviceType::Microphone)
            m_room.setMicIndex(row);
        else if (type == DeviceType::Speaker)
            m_room.setSpeakerIndex(row);
    }
    void setDeviceNames(uint8_t type, const QStringList &names) override
    {
        calls.push_back("setDeviceNames(" + typeName(type) + ", " + names.join('|').toStdString()
                        + ")");
        if (type == DeviceType::Camera)
            m_room.setCamerArray(names);
        else if (type == DeviceType::Microphone)
            m_room.setMicArray(names);
        else if (type == DeviceType::Speaker)
            m_room.setSpeakArray(names);
    }
    void setCameraUniqueName(const QString &name) override
    {
        calls.push_back("setCameraUniqueName(" + name.toStdString() + ")");
        m_room.setStrUniqueName(name);
    }
    void setClassSetting(ClassSetting setting, int64_t value) override
    {
        calls.push_back(std::string("setClassSetting(") + ClassSettings::row(setting).defaultsKey
                        + ", " + std::to_string(value) + ")");
        m_room.setClassSetting(setting, value);
    }
    void chooseEndClassTime(int64_t row, uint32_t minutes) override
    {
        calls.push_back("chooseEndClassTime(" + std::to_string(row) + ", " + std::to_string(minutes)
                        + ")");
        m_room.setTimeIndex(row);
        m_room.setEndClassTime(minutes);
    }

private:
    RoomState &m_room;
};

// Everything of a room state the device windows may change, as text: two states that give the
// same text hold the same device choices, lists and settings.
inline std::string deviceStateText(const RoomState &room)
{
    std::string text
        = "mic " + std::to_string(room.micIndex()) + " speaker "
          + std::to_string(room.speakerIndex()) + " camera " + std::to_string(room.cameraIndex())
          + " minutes row " + std::to_string(room.timeIndex()) + " unique "
          + room.strUniqueName().toStdString() + " lists " + room.micArray().join('|').toStdString()
          + "/" + room.speakArray().join('|').toStdString() + "/"
          + room.camerArray().join('|').toStdString() + " settings";
    for (const ClassSettingRow &row : ClassSettings::rows())
        text += " " + std::to_string(room.classSetting(row.setting));
    return text;
}
