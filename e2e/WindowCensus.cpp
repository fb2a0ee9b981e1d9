#include "e2e/WindowCensus.h"

#include <QHash>
#include <QImage>
#include <QRegularExpression>

#include <algorithm>
#include <cstdlib>

namespace WindowCensus {
namespace {

// A window's place is "centred" within this many pixels of the middle it is centred on.
constexpr int CentreSlack = 24;
// Text is legible where enough of its pixels lie this far from the colour behind them.
constexpr int TextDistance = 60;
constexpr int TextPixels = 8;
// A button shows something where enough of its pixels differ from its main colour.
constexpr int MarkDistance = 40;
constexpr int MarkPixels = 8;

QRgb mainColour(const QImage &image)
{
    QHash<QRgb, int> counts;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x)
            ++counts[image.pixel(x, y) & 0xF0F0F0];
    }
    QRgb best = 0;
    int bestCount = -1;
    for (auto it = counts.cbegin(); it != counts.cend(); ++it) {
        if (it.value() > bestCount) {
            best = it.key();
            bestCount = it.value();
        }
    }
    return best;
}

int farthest(QRgb a, QRgb b)
{
    return std::max({std::abs(qRed(a) - qRed(b)),
                     std::abs(qGreen(a) - qGreen(b)),
                     std::abs(qBlue(a) - qBlue(b))});
}

QString where(const AccessibleControl &control)
{
    return control.role + " \"" + (control.name.isEmpty() ? control.text : control.name) + "\"";
}

bool isText(const AccessibleControl &control)
{
    return control.role == AccessibleRoles::Label || control.role == QLatin1String("static");
}

// Whether a later sibling (drawn above it) covers the control's middle.
std::optional<AccessibleControl> coveringSibling(const QList<AccessibleControl> &controls,
                                                 int index)
{
    const AccessibleControl &control = controls.at(index);
    for (int i = index + 1; i < controls.size(); ++i) {
        const AccessibleControl &other = controls.at(i);
        if (other.parent == control.parent && other.extents.contains(control.centre()))
            return other;
    }
    return std::nullopt;
}

} // namespace

bool looksLikeAClassName(const QString &title)
{
    static const QRegularExpression className(
        QStringLiteral("^[A-Za-z]+(Window|Controller|View|Dialog)[A-Za-z]*$"));
    return className.match(title).hasMatch();
}

bool showsMarks(const QImage &image, int distance, int least)
{
    if (image.isNull())
        return false;
    const QRgb main = mainColour(image);
    int marks = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x)
            marks += farthest(image.pixel(x, y) & 0xF0F0F0, main) >= distance ? 1 : 0;
    }
    return marks >= least;
}

bool marksReachRightEdge(const QImage &image, int distance)
{
    if (image.width() < 2)
        return false;
    const QRgb main = mainColour(image);
    const int edge = image.width() - 1;
    for (int y = 0; y < image.height(); ++y) {
        if (farthest(image.pixel(edge, y) & 0xF0F0F0, main) >= distance)
            return true;
    }
    return false;
}

Clearance clearanceOfMarks(const QImage &image, QColor ground, const QRect &seed, int distance)
{
    Clearance found;
    const int left = std::max(0, seed.left() + seed.width() / 4);
    const int right = std::min(image.width() - 1, seed.right() - seed.width() / 4);
    if (right < left || seed.center().y() < 0 || seed.center().y() >= image.height())
        return found;
    const QRgb band = ground.rgb();
    // A row of the band shows its colour between the glyphs of even a dense line of text; the
    // rows around the band show none of it.
    const auto inBand = [&](int y) {
        int near = 0;
        for (int x = left; x <= right && near < 2; ++x)
            near += farthest(image.pixel(x, y), band) <= 6 ? 1 : 0;
        return near >= 2;
    };
    const auto marked = [&](int y) {
        for (int x = left; x <= right; ++x) {
            if (farthest(image.pixel(x, y), band) > distance)
                return true;
        }
        return false;
    };
    int top = seed.center().y();
    while (top > 0 && inBand(top - 1))
        --top;
    int bottom = seed.center().y();
    while (bottom + 1 < image.height() && inBand(bottom + 1))
        ++bottom;
    found.band = QRect(left, top, right - left + 1, bottom - top + 1);
    int first = -1;
    int last = -1;
    for (int y = top; y <= bottom; ++y) {
        if (!marked(y))
            continue;
        if (first < 0)
            first = y;
        last = y;
    }
    found.marks = first >= 0;
    if (found.marks) {
        found.above = first - top;
        found.below = bottom - last;
    }
    return found;
}

QStringList findings(const Entry &entry, const Seen &seen)
{
    QStringList found;
    const QString name = entry.window + " (" + entry.who + ")";
    const XScreen::Window &window = seen.window;
    const QRect frame = window.frame;

    // The title a task bar shows.
    if (entry.popOver) {
        // No window list shows it.
    } else if (looksLikeAClassName(window.title)) {
        found << name + ": title \"" + window.title + "\" is a class name";
    } else if (!entry.title.isEmpty() && window.title != entry.title) {
        found << name + ": title \"" + window.title + "\", not \"" + entry.title + "\"";
    } else if (window.title.trimmed().isEmpty()) {
        found << name + ": no title";
    }

    // Its place, on the screen and over the room.
    const QRect screen(QPoint(0, 0), seen.screen.size());
    if (!screen.contains(frame))
        found << name + ": placed partly off the screen at "
                     + QString("%1,%2 %3x%4")
                           .arg(frame.x())
                           .arg(frame.y())
                           .arg(frame.width())
                           .arg(frame.height());
    const auto centredOn = [&](const QRect &over) {
        const QPoint off = frame.center() - over.center();
        return std::abs(off.x()) <= CentreSlack && std::abs(off.y()) <= CentreSlack;
    };
    if (entry.place == Placement::CentredOverRoom && seen.room && !centredOn(seen.room->frame))
        found << name
                     + QString(": placed at %1,%2, not centred over the room window")
                           .arg(frame.x())
                           .arg(frame.y());
    if (entry.place == Placement::CentredOnScreen && !centredOn(screen))
        found << name
                     + QString(": placed at %1,%2, not centred on the screen")
                           .arg(frame.x())
                           .arg(frame.y());

    // Stacking: above the room window, and nothing of another window over its middle.
    const QList<XScreen::Window> stack = seen.screen.windows();
    int own = -1;
    int room = -1;
    for (int i = 0; i < stack.size(); ++i) {
        if (stack[i].id == window.id)
            own = i;
        if (seen.room && stack[i].id == seen.room->id)
            room = i;
    }
    if (seen.room && room > own)
        found << name + ": stacked behind the room window";
    if (entry.takesInput && seen.screen.focusedWindow() != window.id)
        found << name + ": not the active window once open";

    // The controls inside this window.
    // A titled window's controls carry its title; a pop-over's have none to tell them from other
    // untitled windows', so theirs are the controls of the accessible window that fills it.
    const auto windowOf = [&](int i) {
        while (seen.controls[i].parent >= 0 && seen.controls[i].parent < i)
            i = seen.controls[i].parent;
        return seen.controls[i];
    };
    QList<int> inside;
    for (int i = 0; i < seen.controls.size(); ++i) {
        const AccessibleControl &c = seen.controls[i];
        if (c.parent < 0 || c.extents.isEmpty() || !frame.intersects(c.extents))
            continue;
        if (entry.popOver || entry.tickingTitle
                ? frame.adjusted(-2, -2, 2, 2).contains(windowOf(i).extents)
                : c.window == window.title)
            inside << i;
    }
    const auto coveredByWindow = [&](QPoint point) {
        for (int i = own + 1; i >= 1 && i < stack.size(); ++i) {
            if (stack[i].viewable && stack[i].frame.contains(point))
                return true;
        }
        return false;
    };

    for (const QString &button : entry.buttons) {
        const auto at = std::find_if(inside.begin(), inside.end(), [&](int i) {
            return seen.controls[i].is(AccessibleRoles::Button) && seen.controls[i].name == button;
        });
        if (at == inside.end()) {
            found << name + ": button \"" + button + "\" is not shown";
            continue;
        }
        const AccessibleControl &control = seen.controls[*at];
        if (!frame.adjusted(-1, -1, 1, 1).contains(control.extents))
            found << name + ": button \"" + button + "\" lies partly outside the window";
        if (coveredByWindow(control.centre()))
            found << name + ": button \"" + button + "\" is covered by another window";
        if (const auto cover = coveringSibling(seen.controls, *at))
            found << name + ": button \"" + button + "\" is covered by " + where(*cover);
    }

    // Texts drawn so that they can be read, and buttons that show something.
    for (int i : inside) {
        const AccessibleControl &c = seen.controls[i];
        const QRect box = c.extents.intersected(frame);
        if (box.width() < 4 || box.height() < 4 || coveredByWindow(c.centre()))
            continue;
        const QImage pixels = seen.screen.grab(box);
        const bool words = !(c.name.trimmed().isEmpty() && c.text.trimmed().isEmpty());
        if (isText(c) && words && !showsMarks(pixels, TextDistance, TextPixels))
            found << name + ": " + where(c) + " is not legible against what lies behind it";
        // A disabled button is drawn faded on purpose.
        if (c.is(AccessibleRoles::Button) && c.enabled
            && !showsMarks(pixels, MarkDistance, MarkPixels))
            found << name + ": " + where(c) + " shows neither a picture nor a text";
        // A glyph (≡, ×, □) is drawn, not said: a screen reader needs words for the button.
        if (c.is(AccessibleRoles::Button) && !c.name.trimmed().isEmpty()
            && std::none_of(
                c.name.begin(), c.name.end(), [](QChar ch) { return ch.isLetterOrNumber(); }))
            found << name + ": " + where(c) + " is named by a glyph, not by words";
        if (c.is(AccessibleRoles::Button) && c.name.trimmed().isEmpty())
            found << name
                         + QString(": a button at %1,%2 has no name")
                               .arg(c.extents.x())
                               .arg(c.extents.y());
    }

    // Pictures: whatever the catalogue could not find shows as its placeholder.
    for (const QString &missing : seen.catalogueWarnings)
        found << name + ": placeholder for " + missing;
    return found;
}

} // namespace WindowCensus
