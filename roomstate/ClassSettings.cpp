/*
 * Holds the table that ties each class setting to its user-defaults key, default value, room-data
 * key and form, and converts received room data by that form. A received key is looked up with
 * rowForRoomDataKey; the row then goes to fromRoomData for the value to keep and to defaultsText
 * for the text to store. The tables are constant, so rows and pointers handed out stay valid for
 * the whole run.
 */
#include "roomstate/ClassSettings.h"

#include "roomstate/RoomDataKeys.h"

#include <array>

namespace {

using enum ClassSetting;
using enum SettingForm;

// A null room-data key keeps a row from being published or matched.
constexpr std::array<ClassSettingRow, ClassSettingCount> Rows = {{
    {AutoRecoder, "autoRecoder", 1, true, RoomDataKeys::AutoRecord, Flag},
    {AutoRinging, "autoRinging", 0, true, RoomDataKeys::AutoRing, Flag},
    {AutoEndRecoder, "autoEndRecoder", 1, true, RoomDataKeys::AutoStopRecord, Flag},
    {AutoEndRinging, "autoEndRinging", 0, true, RoomDataKeys::AutoEndRing, Flag},
    {PopStuRepoder, "popStuRepoder", 1, true, RoomDataKeys::AutoReport, Flag},
    {Responder, "responder", 1, true, RoomDataKeys::SeatWithRace, Flag},
    {Anno, "anno", 1, true, RoomDataKeys::AnnoWithSeat, Flag},
    {HandUp, "handUp", 0, true, RoomDataKeys::SeatWithHand, Flag},
    {LockScreen, "lockScreen", 0, true, RoomDataKeys::ForceTop, Flag},
    {PreviewDoc, "previewDoc", 0, false, RoomDataKeys::PreviewDoc, Flag},
    {EnablePraise, "enablePraise", 1, true, RoomDataKeys::PraiseEnable, Flag},
    {ResolutionIndex, "resolutionIndex", 1, true, RoomDataKeys::VideoResolutionIndex, Number},
    {Fps, "fps", 1, true, RoomDataKeys::VideoFpsIndex, FrameRate},
    {EndClassTime, "endClassTime", 5, true, RoomDataKeys::LiveLapseStopMins, Minutes},
    {AutoEndClass, "autoEndClass", 1, true, RoomDataKeys::LiveLapseStop, ByteFlag},
    {AutomaticGain, "automaticGain", 0, true, nullptr, Flag},
    {EnableFlipp, "enableFlipp", 0, true, nullptr, Flag},
    {EnableMirror, "enableMirror", 0, true, nullptr, Flag},
}};

// row() indexes by the enum value, so a row out of place would answer for another setting. A
// forgotten last row is caught too: it would be zero-filled and carry setting 0.
constexpr bool rowsFollowTheSettings()
{
    for (int i = 0; i < ClassSettingCount; ++i) {
        if (int(Rows[i].setting) != i)
            return false;
    }
    return true;
}
static_assert(rowsFollowTheSettings(), "one row per setting, in the order of ClassSetting");

// The device choices' user-defaults keys, in the order of DeviceChoice.
constexpr std::array<const char *, 3> DeviceChoiceKeys
    = {"selectMic", "selectSpeaker", "selectCamera"};
static_assert(DeviceChoiceKeys.size() == size_t(DeviceChoice::SelectCamera) + 1,
              "one key per device choice");

} // namespace

namespace ClassSettings {

std::span<const ClassSettingRow> rows()
{
    return Rows;
}

const ClassSettingRow &row(ClassSetting setting)
{
    return Rows[size_t(setting)];
}

const ClassSettingRow *rowForRoomDataKey(std::string_view key)
{
    // The null check comes first because comparing a string_view with a null pointer is undefined.
    for (const ClassSettingRow &row : Rows) {
        if (row.roomDataKey && key == row.roomDataKey)
            return &row;
    }
    return nullptr;
}

const char *defaultsKey(DeviceChoice choice)
{
    return DeviceChoiceKeys[size_t(choice)];
}

int64_t fromRoomData(const ClassSettingRow &row, int64_t received)
{
    switch (row.form) {
    case Flag:
    case ByteFlag:
        // Only the low byte counts: 256 gives 0, 257 gives 1.
        return static_cast<uint8_t>(received) != 0 ? 1 : 0;
    case Number:
        return received;
    case Minutes:
        return static_cast<uint32_t>(received);
    case FrameRate:
        // Values below 3 pass as indexes, negative ones included; 15 gives 0, 20 gives 1 and 30
        // gives 2.
        return received < 3 ? received : received == 15 ? 0 : received == 20 ? 1 : 2;
    }
    return received;
}

QString defaultsText(const ClassSettingRow &row, int64_t received)
{
    switch (row.form) {
    case ByteFlag:
        return QString::number(static_cast<uint8_t>(received));
    case FrameRate:
        return QString::number(fromRoomData(row, received));
    case Flag:
    case Number:
    case Minutes:
        break;
    }
    // The text may differ from the value kept: a Flag received as 256 is stored as "256" but kept
    // as 0.
    return QString::number(received);
}

} // namespace ClassSettings
