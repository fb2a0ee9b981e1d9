#pragma once

#include "stage/CameraList.h"

#include <QString>

#include <cstdint>

class IVideoDataSink;

// What the seat coordinator does to my devices and asks of the system's cameras. The default goes
// to the classroom facade and the system; tests put their own in its place.
class StageDevices
{
public:
    virtual ~StageDevices() = default;

    virtual void openMic();
    virtual void closeMic();
    virtual void openSpeaker();
    virtual void openCamera();
    virtual void closeCamera();
    virtual bool activateVideo(int64_t userId);
    virtual void displayVideo(int64_t userId);
    // Any thread.
    virtual QList<CameraList::Camera> cameras();
    // Any thread. Starts capturing the named camera into the library's sink; true only when the
    // capture started. Without a capture service nothing starts.
    virtual bool startCapture(IVideoDataSink *sink,
                              const QString &uniqueName,
                              int32_t width,
                              int32_t height,
                              int32_t fps);
    // Any thread. Starts capturing the camera of that unique name into the library's sink beside
    // the user's own (the presenter's auxiliary camera, a second camera of the machine); true
    // only when the capture started. stopCapture stops it too.
    virtual bool startNamedCapture(IVideoDataSink *sink,
                                   const QString &uniqueName,
                                   int32_t width,
                                   int32_t height,
                                   int32_t fps);
    virtual void stopCapture();
};
