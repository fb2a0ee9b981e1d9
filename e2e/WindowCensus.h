#pragma once

#include "e2e/AccessibilityTree.h"
#include "e2e/XScreen.h"

#include <QColor>
#include <QRect>
#include <QString>
#include <QStringList>

#include <optional>

// What a user sees of one window, checked against what it should show: its title, its place and
// stacking, its listed controls, its texts' legibility, its buttons and its pictures. Each finding
// names the window, the control and what was wrong.
namespace WindowCensus {

enum class Placement {
    CentredOverRoom, // over the middle of the room window
    CentredOnScreen, // before any room window shows
    Elsewhere,       // its own place: only on screen is checked
};

struct Entry
{
    QString window; // its class or layout name, for the findings
    QString who;    // "teacher" or "student"
    QString title;  // the words a task bar shows; empty: any words that are no class name
    Placement place = Placement::CentredOverRoom;
    bool takesInput = true; // active once it opens
    QStringList buttons;    // the buttons its user presses, by name
    // A pop-over belongs to the control that opened it: no window list shows it, so it needs
    // no title of its own.
    bool popOver = false;
    // A title that changes while the window is open (a running clock): its controls are those of
    // the accessible window that fills it, as a pop-over's.
    bool tickingTitle = false;
};

struct Seen
{
    XScreen &screen;
    XScreen::Window window;
    std::optional<XScreen::Window> room;
    QList<AccessibleControl> controls; // the client's whole tree, read once the window showed
    QStringList catalogueWarnings;     // pictures the client's catalogue missed since it opened
};

// The findings for one window; empty when it shows as it should.
QStringList findings(const Entry &entry, const Seen &seen);

// Whether the marks of `image` (a control's text on its ground) run into its right edge, as a
// text cut short by its control's width does.
bool marksReachRightEdge(const QImage &image, int distance);

// The marks (text) inside a band of one colour, and how far they keep from its edges: the band is
// found around `seed` (a rectangle of the band's colour), read in the middle half of its columns.
struct Clearance
{
    QRect band; // the band's rows (and the seed's columns)
    bool marks = false;
    int above = 0; // rows of the band's colour above the highest mark
    int below = 0; // rows of the band's colour under the lowest mark
};
Clearance clearanceOfMarks(const QImage &image, QColor ground, const QRect &seed, int distance);

// Whether a title reads as a class or layout name rather than words for people.
bool looksLikeAClassName(const QString &title);

// Whether the pixels of `image` hold marks (text or picture) that differ clearly from its main
// colour: at least `least` pixels `distance` or more away from it in some channel.
bool showsMarks(const QImage &image, int distance, int least);

} // namespace WindowCensus
