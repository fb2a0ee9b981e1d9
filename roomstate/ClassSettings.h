#pragma once

#include <QString>

#include <cstdint>
#include <span>
#include <string_view>

// The class and device settings the room keeps, one row each: restored from the user defaults at
// start, published as room data by the first teacher-side user of a room, and taken in again
// (property and user default) when the room data arrives. The rows are in publication order.
enum class ClassSetting {
    AutoRecoder,
    AutoRinging,
    AutoEndRecoder,
    AutoEndRinging,
    PopStuRepoder,
    Responder,
    Anno,
    HandUp,
    LockScreen,
    PreviewDoc,
    EnablePraise,
    ResolutionIndex,
    Fps,
    EndClassTime,
    AutoEndClass,
    // Device settings: kept in the user defaults, never published.
    AutomaticGain,
    EnableFlipp,
    EnableMirror,
};

inline constexpr int ClassSettingCount = int(ClassSetting::EnableMirror) + 1;

// How a setting's value is kept and how the room data and the user defaults carry it.
enum class SettingForm {
    // 0 or 1: the low byte of the room data; the user default keeps the whole value received.
    Flag,
    // As Flag, but the user default keeps the low byte.
    ByteFlag,
    // A 64-bit number, kept whole.
    Number,
    // Minutes: the low 32 bits, unsigned; the user default keeps the whole value received.
    Minutes,
    // The frame-rate index 0 to 2. Older clients send the frame rate itself: 15 is index 0, 20
    // index 1, any other value of 3 or more index 2. The user default keeps the index, the form
    // in which the next start reads it back.
    FrameRate,
};

// The device chosen in each of the device windows' lists, by its row there. The device windows
// keep each choice in the user defaults as a number and check a stored row against their list
// before use; the room state holds the rows in use (micIndex() and its neighbours). Never
// published, and not restored with the settings at start.
enum class DeviceChoice {
    SelectMic,
    SelectSpeaker,
    SelectCamera,
};

struct ClassSettingRow
{
    ClassSetting setting;
    // The user-defaults key; every reader and writer of the setting's user default takes it from
    // here. The value is kept as decimal text.
    const char *defaultsKey;
    // The value when the user defaults hold none.
    int64_t byDefault;
    // Read back from the user defaults at start; a setting that is not follows the room alone.
    bool restored;
    // The room-data key; null for a setting that is never published.
    const char *roomDataKey;
    SettingForm form;
};

namespace ClassSettings {

// Every row, in publication order (the order of ClassSetting).
std::span<const ClassSettingRow> rows();
const ClassSettingRow &row(ClassSetting setting);
// The row published under the room-data key; null for any other key.
const ClassSettingRow *rowForRoomDataKey(std::string_view key);
// The user-defaults key of a device choice, for every reader and writer of the choice.
const char *defaultsKey(DeviceChoice choice);

// The value kept for a room-data value received under the row's key.
int64_t fromRoomData(const ClassSettingRow &row, int64_t received);
// The text the user default gets for a room-data value received under the row's key.
QString defaultsText(const ClassSettingRow &row, int64_t received);

} // namespace ClassSettings
