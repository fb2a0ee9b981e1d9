/*
 * Computes the figures and decisions shown by the device checks and settings pages. Each function
 * works from its arguments alone, so there is no shared state and no required order of calls.
 * Unusable input ends in a default, an empty rectangle or an empty optional.
 */
#include "DeviceDetection/DeviceCheckRules.h"

#include <QList>

#include <algorithm>
#include <cmath>

namespace DeviceCheckRules {

int litBars(uint16_t level)
{
    // Level 45 lights 10 bars, 98 lights 21, and from 99 on all 22 are lit.
    return std::min(MeterBars, static_cast<int>(level / 4.5));
}

QRectF fitPreview(int32_t width, int32_t height, const QSizeF &area)
{
    if (width <= 0 || height <= 0 || area.isEmpty())
        return {};
    const double areaWidth = area.width();
    const double areaHeight = area.height();
    // Integer divisions, as the aspect test is written: 4:3 and wider fill the width.
    if (width / 4 < height / 3) {
        // Narrow frames fill the height. For 480x640 the test is 120 < 213; in a 320x240 area the
        // width becomes 180 and the left margin 70.
        const double newWidth = std::trunc(double(width) * areaHeight / height);
        return {(areaWidth - newWidth) * 0.5, 0, newWidth, areaHeight};
    }
    // Wide frames fill the width: 1280x720 in a 320x240 area becomes 180 high with a margin of 30.
    const double newHeight = std::trunc(double(height) * areaWidth / width);
    return {0, (areaHeight - newHeight) * 0.5, areaWidth, newHeight};
}

double listHeight(int rows, bool speakerList)
{
    // A negative row count is taken as 0. Six speaker rows would need 180 and are held at 150.
    const double height = ListRowHeight * std::max(rows, 0);
    return speakerList ? std::min(height, SpeakerListMaxHeight) : height;
}

int64_t validChoice(int64_t stored, int64_t count)
{
    // A count of 0 also gives 0, although no entry exists there; entryAt covers that case.
    return stored < 0 || stored >= count ? 0 : stored;
}

SystemVerdict systemVerdict(std::optional<int> memory, std::optional<int> cpu, bool reachable)
{
    // The two tests differ only at the limit: a figure of exactly 80 gives no warning but still
    // fails the check. An empty figure makes both false.
    const auto over = [](std::optional<int> figure) { return figure && *figure > FigureLimit; };
    const auto atOrOver
        = [](std::optional<int> figure) { return figure && *figure >= FigureLimit; };
    SystemVerdict verdict;
    verdict.hardwareWarning = over(memory) || over(cpu);
    verdict.networkGood = reachable;
    verdict.passed = reachable && !atOrOver(memory) && !atOrOver(cpu);
    return verdict;
}

QString osName(const QByteArray &osRelease)
{
    QString name;
    QString version;
    for (const QByteArray &line : osRelease.split('\n')) {
        const int equals = line.indexOf('=');
        // Skips lines without "=" and lines with nothing before it.
        if (equals <= 0)
            continue;
        const QByteArray key = line.left(equals).trimmed();
        QByteArray value = line.mid(equals + 1).trimmed();
        // Quotes go only as a matching pair; the length test keeps a lone quote from counting as
        // both ends.
        if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'')
            && value.back() == value.front())
            value = value.mid(1, value.size() - 2);
        if (key == "NAME")
            name = QString::fromUtf8(value);
        else if (key == "VERSION_ID")
            version = QString::fromUtf8(value);
    }
    // The trim removes the joining space when either part is missing.
    return QStringList{name, version}.join(' ').trimmed();
}

SettingsTab tabForVisibleOrigin(double y)
{
    // These bounds must agree with tabScrollOrigin, so that a clicked tab is also the one found
    // after scrolling: 1330 gives Video, 880 Class, 600 Function and 250 MicAndCamera.
    if (y > 880)
        return SettingsTab::Video;
    if (y >= 661)
        return SettingsTab::Class;
    if (y >= 260)
        return SettingsTab::Function;
    return SettingsTab::MicAndCamera;
}

double tabScrollOrigin(SettingsTab tab)
{
    switch (tab) {
    case SettingsTab::Video:
        return 1330;
    case SettingsTab::Class:
        return 880;
    case SettingsTab::Function:
        return 600;
    case SettingsTab::MicAndCamera:
        break;
    }
    return 250;
}

double tabUnderlineX(SettingsTab tab)
{
    switch (tab) {
    case SettingsTab::Video:
        return 34;
    case SettingsTab::Class:
        return 130;
    case SettingsTab::Function:
        return 224;
    case SettingsTab::MicAndCamera:
        break;
    }
    return 320;
}

std::optional<QString> entryAt(const QStringList &list, int64_t index)
{
    if (index < 0 || index >= list.size())
        return std::nullopt;
    return list.at(index);
}

std::optional<QSize> sizeOfEntry(const QString &entry)
{
    const QStringList parts = entry.split('*');
    // Rejects both "640" and "640*360*2".
    if (parts.size() != 2)
        return std::nullopt;
    bool widthOk = false;
    bool heightOk = false;
    const int width = parts[0].toInt(&widthOk);
    const int height = parts[1].toInt(&heightOk);
    if (!widthOk || !heightOk || width <= 0 || height <= 0)
        return std::nullopt;
    return QSize(width, height);
}

std::optional<int> volumePercent(std::optional<float> volume)
{
    if (!volume)
        return std::nullopt;
    // The readers already keep to 0 … 1; the slider's range holds for anything else.
    const float within = std::isnan(*volume) ? 0.0f : std::clamp(*volume, 0.0f, 1.0f);
    // NaN was replaced beforehand because clamp would let it through. Rounds to the nearest
    // percent: 0.126 gives 13.
    return static_cast<int>(std::lround(within * 100));
}

QString volumeText(std::optional<int> percent)
{
    return percent ? QString::number(*percent) : QStringLiteral("未知");
}

} // namespace DeviceCheckRules
