#pragma once

#include <QSize>
#include <QString>

#include <cstdint>

// The capture size chosen from the width the library asks for. The rows are the camera's usual
// sizes; a request is met by the row that holds its width, compared as an unsigned number:
//   1 to 329      320 × 240
//   330 to 359    352 × 288
//   360 to 640    640 × 480
//   641 to 969    960 × 540
//   970 and up    1280 × 720 (a larger request takes the largest row, never a small capture
//                 scaled up)
// A width of 0 asks for no picture: no row, and no capture starts.
struct CapturePreset
{
    QString name; // "320x240" …; empty when no capture starts
    QSize size;   // the output size handed to the library

    bool valid() const { return !name.isEmpty(); }
};

CapturePreset capturePresetForWidth(int32_t width);

// The camera's unique ID in a stored camera choice "ID" or "ID:anything": the text before the
// first ":".
QString cameraIdFromUniqueName(const QString &uniqueName);
