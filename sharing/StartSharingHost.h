#pragma once

#include <QString>

// What the share chooser asks of the room when a share starts. The room controller answers it.
class StartSharingHost
{
public:
    virtual ~StartSharingHost() = default;
    // The media file's playing state: "start", "pause" (in any case) or another text.
    virtual QString lodStatus() const = 0;
    // The room window leaves full screen when it is in it, and is closed and ordered out.
    virtual void closeWindow() = 0;
};
