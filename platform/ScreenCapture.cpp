/*
 * Hands out the one screen source the program grabs from and filters the windows that may be
 * shared. source() asks for the permission first, then makes the X11 source on first use unless
 * setSource has installed one. The source and the flag beside it are used only under the mutex.
 */
#include "platform/ScreenCapture.h"

#include "platform/ScreenCapturePermission.h"
#include "platform/ScreenCaptureX11.h"

#include <QGuiApplication>

#include <mutex>

namespace {

std::mutex g_captureMutex;
std::shared_ptr<ScreenCaptureSource> g_source;
bool g_made = false;

std::shared_ptr<ScreenCaptureSource> desktopSource()
{
    if (ScreenCapturePermission::sessionKind(QGuiApplication::platformName(),
                                             qEnvironmentVariable("XDG_SESSION_TYPE"))
        != ScreenCapturePermission::Session::X11)
        return nullptr;
    return ScreenCaptureX11::open();
}

} // namespace

std::shared_ptr<ScreenCaptureSource> ScreenCapture::source()
{
    if (!ScreenCapturePermission::canRecordScreen())
        return nullptr;
    std::lock_guard lock(g_captureMutex);
    // One attempt only: where the desktop gives no source, g_made keeps later calls from trying
    // again until setSource(nullptr) clears it.
    if (!g_source && !g_made) {
        g_made = true;
        g_source = desktopSource();
    }
    return g_source;
}

void ScreenCapture::setSource(std::shared_ptr<ScreenCaptureSource> source)
{
    std::lock_guard lock(g_captureMutex);
    g_made = source != nullptr;
    g_source = std::move(source);
}

std::vector<CapturedWindow>
ScreenCapture::shareableWindows(const std::vector<CapturedWindow> &windows, int64_t ownPid)
{
    std::vector<CapturedWindow> shareable;
    for (const CapturedWindow &window : windows) {
        if (ownPid != 0 && window.ownerPid == ownPid)
            continue;
        // A window of 10 x 400 is left out, one of 11 x 11 stays.
        if (window.bounds.width() <= 10 || window.bounds.height() <= 10)
            continue;
        shareable.push_back(window);
    }
    return shareable;
}
