#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace pramox {

// The data of a document page: a minimal uncompressed SWF movie and an XML description.
//
// The movie's stage is the page in page points; it holds the page picture as one JPEG bitmap
// (DefineBitsJPEG2) filling a rectangle shape placed once, and shows it in every frame: one
// frame per animation step. A whiteboard page has no bitmap, only a white background. The
// movie is data for the page player: nothing in it is ever run, and the reader below refuses
// any movie that carries script.

// Page sizes are page points, 1 to 32767 (the page record holds them as 16-bit numbers).
constexpr int MaxPagePoints = 32767;

// A page showing a JPEG picture of pixelWidth × pixelHeight stretched over the page.
std::string swfPage(std::string_view jpeg,
                    int pixelWidth,
                    int pixelHeight,
                    int pageWidth,
                    int pageHeight,
                    int frames = 1);
// A blank white page.
std::string blankSwfPage(int pageWidth, int pageHeight, int frames = 1);

// What a structurally sound movie holds.
struct SwfInfo
{
    int version = 0;
    int widthTwips = 0; // stage size, 20 twips a point
    int heightTwips = 0;
    int frames = 0;                 // ShowFrame tags, equal to the header's frame count
    std::vector<std::string> jpegs; // JPEG data of every DefineBitsJPEG2, in order
};

// Reads a movie as the writer above makes them: uncompressed, its length field equal to its
// size, every tag inside the data, ending with the End tag, as many frames as the header says,
// no script tags. Anything else is nothing.
std::optional<SwfInfo> readSwf(std::string_view bytes);

// The XML description of a page: its id, size in page points, animation steps and picture.
std::string pageXml(uint32_t pageId, int pageWidth, int pageHeight, int steps, bool picture);
// A description the service takes: well-formed XML within the size limit, without a document
// type declaration (so no entity can expand), whose root element is "page".
bool validPageXml(std::string_view xml);

} // namespace pramox
