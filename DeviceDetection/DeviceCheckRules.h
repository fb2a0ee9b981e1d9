#pragma once

#include <QByteArray>
#include <QRectF>
#include <QSize>
#include <QSizeF>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <optional>

// The rules of the device checks, computed apart from the windows. Frames are in the bottom-left
// origin the windows' layout uses; a centred frame reads the same in either origin.
namespace DeviceCheckRules {

// Bars of a level meter.
inline constexpr int MeterBars = 22;
// Device list rows, and the speaker list's greatest height.
inline constexpr double ListRowHeight = 30;
inline constexpr double SpeakerListMaxHeight = 150;
// A memory or processor figure above this warns; the system check passes only below it.
inline constexpr int FigureLimit = 80;

// Bars lit by a level: the whole part of level / 4.5, at most all of them.
int litBars(uint16_t level);

// Where a preview frame of width × height goes in an area: its proportions kept, centred.
// An empty frame or area fits nowhere (an empty rectangle).
QRectF fitPreview(int32_t width, int32_t height, const QSizeF &area);

// Height of an open device list of that many rows.
double listHeight(int rows, bool speakerList);

// A stored choice outside 0 … count − 1 becomes 0.
int64_t validChoice(int64_t stored, int64_t count);

// The result of the system and network check. The network text follows reachability alone; the
// hardware warning follows the figures alone; the row passes only with both sound. A figure that
// could not be read neither warns nor fails.
struct SystemVerdict
{
    bool hardwareWarning = false;
    bool networkGood = false;
    bool passed = false;
};
SystemVerdict systemVerdict(std::optional<int> memory, std::optional<int> cpu, bool reachable);

// "NAME VERSION_ID" of an os-release text (quotes removed); empty when neither is there.
QString osName(const QByteArray &osRelease);

// --- settings windows ---------------------------------------------------------------------------

// The settings page's sections, top to bottom.
enum class SettingsTab {
    Video,
    Class,
    Function,
    MicAndCamera
};
// The section whose area holds the page's visible origin y (bottom-left origin, the video
// section at the top).
SettingsTab tabForVisibleOrigin(double y);
// The visible origin y a tab's click scrolls the page to, and the x of the underline below it.
double tabScrollOrigin(SettingsTab tab);
double tabUnderlineX(SettingsTab tab);

// The entry at index, or nothing outside the list.
std::optional<QString> entryAt(const QStringList &list, int64_t index);
// "640*360" as width and height; nothing for a text that is not two positive whole numbers.
std::optional<QSize> sizeOfEntry(const QString &entry);

// --- volumes -------------------------------------------------------------------------------------

// A device's volume (0 … 1) as a volume slider shows it, in whole percent. Nothing while the volume
// is unknown (its sound server is away): the slider then keeps its place and nothing is handed to
// the library.
std::optional<int> volumePercent(std::optional<float> volume);
// A volume slider's label: the percent, or "未知" while the volume is unknown.
QString volumeText(std::optional<int> percent);

// The microphone test ends at its third silent tick; the speaker test at its 32nd tick.
inline constexpr int SilentMicTicks = 3;
inline constexpr int SpeakerTestTicks = 32;

} // namespace DeviceCheckRules
