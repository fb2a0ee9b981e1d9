/*
 * Lets a test play the room: requests are kept in public lists, flags and counters that the test
 * reads afterwards. Starting and stopping a share flip one flag, which isShareRunning reports back
 * to the caller.
 */
#pragma once

#include "collab/CollaborativeWebHost.h"

#include <QUrl>

#include <algorithm>
#include <string>
#include <vector>

// Records what the collaborative browser, its bar and its dialogs ask of the room.
class RecordingWebHost : public CollaborativeWebHost
{
public:
    void navigate(const std::string &address) override { navigations.push_back(address); }
    void startWindowShare(QWidget *window) override
    {
        sharedWindows.push_back(window);
        running = true;
    }
    bool isShareRunning() const override { return running; }
    void stopShare() override
    {
        // Counted even when no share is running, so a needless stop shows up too.
        ++stops;
        running = false;
    }
    void forceKeyFrame() override { ++keyFrames; }
    void writeBrowseMode(int64_t value) override { modes.push_back(value); }
    void setIsWebSharing(bool sharing) override { webSharing = sharing; }
    QRegion roomControlsRegion() const override { return controls; }

    int announced(const QUrl &url) const
    {
        // Compares the percent-encoded text exactly; an address announced twice counts as 2.
        return int(
            std::count(navigations.begin(), navigations.end(), url.toEncoded().toStdString()));
    }

    std::vector<std::string> navigations;
    // Not owned: the pointers are never deleted here.
    std::vector<QWidget *> sharedWindows;
    std::vector<int64_t> modes;
    bool running = false;
    bool webSharing = false;
    int stops = 0;
    int keyFrames = 0;
    QRegion controls;
};
