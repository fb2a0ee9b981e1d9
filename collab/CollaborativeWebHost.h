#pragma once

#include <QRegion>
#include <QWidget>

#include <cstdint>
#include <string>

// What the collaborative browser, its title bar and its dialogs ask of the room: announcing pages
// to the class, the class's mode, and the window share of the browser in sharing mode. The room
// controller implements it.
class CollaborativeWebHost
{
public:
    virtual ~CollaborativeWebHost() = default;
    // Sends a page address (a web address, UTF-8) to the class.
    virtual void navigate(const std::string &address) = 0;
    // Starts the share of this one window (the browser's page window).
    virtual void startWindowShare(QWidget *window) = 0;
    virtual bool isShareRunning() const = 0;
    virtual void stopShare() = 0;
    // Asks the running share for a key frame.
    virtual void forceKeyFrame() = 0;
    // Writes the class's mode, the room data "co.browse.mode": 0 off, 1 interactive, 2 sharing.
    virtual void writeBrowseMode(int64_t value) = 0;
    // The room's flag of a share of the browser window.
    virtual void setIsWebSharing(bool sharing) = 0;
    // The room's controls that show over the pages (the side bar, the tool box, the hand button,
    // an open chat panel), in global coordinates. The page windows leave them out of their shape;
    // the room tells the browsers when they change (roomControlsChanged).
    virtual QRegion roomControlsRegion() const { return {}; }
};
