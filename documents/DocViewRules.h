#pragma once

#include <QString>

#include <cstdint>

// The document view's rules that need no widget: which tool bar and page controls a participant
// sees, the zoom factors, and the reading of texts that other clients send (extra info, thumbnail
// flags).
namespace DocViewRules {

// --- the tool bar for my role ---------------------------------------------------------------------

enum class Bar {
    Full,    // the presenter's bar with every tool ("setView")
    Viewer,  // zoom, page number and lock ("nopreSetView")
    Student, // the student's tools ("stuAnnoSetView")
};

struct Role
{
    bool teacherSide = false;     // any of the low three role bits
    bool presenter = false;       // the library's presenter is my user
    bool rostrum = false;         // the stage has a teacher-seat tile for me
    bool annotationRight = false; // status bit 0x40000
    bool previewAllowed = false;  // the class lets students browse documents
    bool document = false;        // a document is shown (else a whiteboard)
    bool sync = true;             // page moves go to the class
};

struct BarChoice
{
    Bar bar = Bar::Viewer;
    int width = 0;             // 0 keeps the bar's width
    bool atTop = false;        // the viewer bar sits 40 below the top edge instead of centred
    bool syncButton = false;   // the sync button of the full bar
    bool scaleAtRight = false; // the zoom controls at 240, 290, 322 rather than 0, 60, 92
    bool thumbnailButton = false;
    bool pageButtons = false;
    bool lists = true;      // the thumbnail lists may show
    bool resetTool = false; // the drawing tool is switched off
};

BarChoice barFor(const Role &role);

// Synchronisation counts as paused for the presenter who turned it off: the full bar then has no
// drawing tools and is 230 wide, else 460.
bool syncPaused(bool sync, bool presenter);
int fullBarWidth(bool paused);

// The x of the full bar's zoom and page controls: after the drawing tools (scaleAtRight), or
// from the bar's left edge, where the 230-wide bar of a paused presenter holds them all.
struct PageControlsX
{
    int scale;
    int scaleImage;
    int prePage;
    int pageField;
    int nextPage;
    int thumbnail;
    int lock;
    int sync;
};
PageControlsX pageControlsX(bool scaleAtRight);

// --- zoom -----------------------------------------------------------------------------------------

constexpr int FirstScaleIndex = 100;
constexpr int LastScaleIndex = 110;
constexpr int FitPageIndex = 108;

// The factor of the zoom item (100 … 110) for a page of pageWidth × pageHeight shown in an area of
// areaWidth × areaHeight; 1 for an item out of range or a page side that is not above 0.
float imageScale(
    int selectScaleIndex, double areaWidth, double areaHeight, double pageWidth, double pageHeight);

// --- texts from other clients ---------------------------------------------------------------------

// Base64 text decoded (characters outside the alphabet are skipped) and read as UTF-8; a null
// string for a null argument or bytes that are not UTF-8.
QString base64Dencode(const QString &text);
// The thumbnail flag carried in a document's extra info: the decoded text's last part after ":"
// without its first character and its last two; empty when that part is shorter than three.
QString extInfoFlag(const QString &decoded);
// A picture key may name a file only when made of [A-Za-z0-9_-], 1 to 128 long.
bool isSafePictureKey(const QString &key);
// A flag may name files only when made of [A-Za-z0-9._-], 1 to 64 long, without "..".
bool isSafeFlag(const QString &flag);
// The key of a document page's thumbnail: "<document id>_<page position>_<flag>"; empty for a
// flag that may not name a file.
QString thumbnailKey(uint32_t docId, int pagePosition, const QString &flag);

} // namespace DocViewRules
