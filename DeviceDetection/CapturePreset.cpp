/*
 * Picks a capture size from a fixed table by requested width, and cuts the camera ID out of a
 * stored choice.
 */
#include "DeviceDetection/CapturePreset.h"

CapturePreset capturePresetForWidth(int32_t width)
{
    // A negative width wraps to a huge value: -1 becomes 4294967295 and takes the 1280x720 row.
    const uint32_t w = static_cast<uint32_t>(width);
    if (w == 0)
        return {};
    if (w < 330)
        return {QStringLiteral("320x240"), QSize(320, 240)};
    if (w < 360)
        return {QStringLiteral("352x288"), QSize(352, 288)};
    if (w <= 640)
        return {QStringLiteral("640x480"), QSize(640, 480)};
    if (w < 970)
        return {QStringLiteral("960x540"), QSize(960, 540)};
    return {QStringLiteral("1280x720"), QSize(1280, 720)};
}

QString cameraIdFromUniqueName(const QString &uniqueName)
{
    const qsizetype colon = uniqueName.indexOf(QLatin1Char(':'));
    return colon < 0 ? uniqueName : uniqueName.left(colon);
}
