#pragma once

#include "platform/ScreenCapture.h"

#include <QImage>
#include <QPoint>
#include <QRect>
#include <QString>

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>

// What the sharer chose to share, as the side tab bar holds it, with the room's flags the frames
// depend on. Screen coordinates with the origin at the top left of the main screen.
struct AsShareChoice
{
    // The shared window for a window share; the sharer's tool window for a desktop share.
    uint32_t windowId = 0;
    // The area's inner rectangle for an area share; the tool window's frame for the others.
    QRect asRect;
    bool asWindow = false;
    // "window", "Area" or "Desktop".
    QString selectStatus;
    // The collaborative browser is shared: its window is sent whole and the cursor placed
    // relative to the room window.
    bool isWebSharing = false;
    // The room window's screen origin.
    QPoint roomOrigin;
};

// Supplies the frames of the local share when the classroom library asks for them, on the
// library's thread. It reads the choice and the annotation picture from snapshots the main thread
// replaces whole, grabs the chosen source, draws the annotations over a window share and the
// cursor at its hot spot, cuts the picture to multiples of 16 and hands it back as blue, green,
// red bytes, bottom row first.
class AsFrameSupply
{
public:
    // Fills mapData with the picture's bytes and answers it, or nullptr when it could not.
    using Converter
        = std::function<uint8_t *(const QImage &image, uint8_t *mapData, qsizetype capacity)>;

    AsFrameSupply();

    // Main thread: the tab bar's choice after every change.
    void setChoice(const AsShareChoice &choice);
    AsShareChoice choice() const;
    // Main thread: the annotation window's picture (the size of the main screen) after every
    // stroke; a null image when there is none.
    void setAnnotationCache(const QImage &cache);

    // Library thread. YES with data, width and height replaced by the frame; YES with only the
    // size written (0 in one direction) when the picture is smaller than 16 in that direction;
    // NO, with nothing written, when there is no source, the grab fails, the shared window is
    // gone or the conversion fails.
    bool OnAsCaptureData(std::string &data, int32_t *width, int32_t *height, void *sign);

    // Tests: the BGR conversion to use (the image helper's by default).
    void setConverter(Converter converter);

private:
    struct Grab
    {
        QImage picture;
        // The shared part of the picture.
        QRect visible;
        // The screen point shown at the visible part's top left.
        QPoint origin;
        // The part of the annotation picture that lies over the visible part; empty for none.
        QRect annotationCut;
    };

    bool grab(ScreenCaptureSource &source, const AsShareChoice &choice, Grab &out);
    void logChange(const AsShareChoice &choice, QSize size);

    mutable std::mutex m_mutex;
    AsShareChoice m_choice;
    QImage m_annotationCache;

    // Library thread only.
    Converter m_converter;
    std::string m_buffer;
    int64_t m_selectWindowId = -1;
    QString m_selectStatus;
};
