/*
 * Turns picture names into pixmaps and icons through a JSON table that is read at the first
 * request. A name leads to a table entry and a state, then to the pixmap cache; on a miss render()
 * takes a theme icon, an SVG file or a shape drawn here, and the result is greyed if the state
 * asks for it and then cached. A name without an entry, or an entry that cannot be drawn, gives a
 * magenta crossed box and one log line instead of a failure. Icons hold just the name and take the
 * same path at each paint. The table, its folder and the cache generation live in one shared
 * object without a lock.
 */
#include "platform/ImageCatalogue.h"

#include "platform/AppVersion.h"

#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QHash>
#include <QIconEngine>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPainter>
#include <QPainterPath>
#include <QPixmapCache>
#include <QSet>
#include <QSvgRenderer>
#include <QtDebug>

#include <algorithm>
#include <cmath>

namespace ImageCatalogue {
namespace {

// The state comes from the suffix of the requested name, not from the table: one entry serves all
// three.
enum class State {
    Normal,
    Selected,
    Disabled
};

// Marks what is selected or switched on, and stands in for a missing colour in dots, spinners,
// signal bars and the guide.
const QColor HighlightColour(0x2F, 0x9A, 0xFF);
// The ring or box of a mark that is not switched on, when its entry gives no colour.
const QColor OutlineColour(0xA9, 0xAD, 0xB3);
const QColor DimColour(0x78, 0x7B, 0x80);
const QSize DefaultSize(24, 24);
// Nothing the program shows is larger; a bigger request is a caller's mistake, not a reason to
// allocate a huge pixmap.
const int MaximumSide = 4096;

// One row of the table. If several sources are filled in, render() takes theme before svg and svg
// before draw.
struct Entry
{
    QString theme; // a Breeze icon name
    QString svg;   // the name of one of our SVG files next to the table
    QString draw;  // one of the kinds drawn below
    QColor colour; // the pictogram recoloured with it; invalid keeps the drawing's own colours
    QSize size = DefaultSize;
    // The entry's whole JSON object, kept so that drawShape() can read what only some kinds use:
    // "on", "bars" and "frame".
    QJsonObject parameters;
};

// The state behind every function here. Entries are keyed by the name without a state suffix,
// unless the table itself lists a name with one.
struct Catalogue
{
    QString folder;
    bool loaded = false;
    // Part of every cache key; raising it makes pictures from the previous folder unreachable
    // without emptying the application-wide QPixmapCache.
    int generation = 0;
    QHash<QString, Entry> entries;
    // Names already logged, whichever of the two warnings it was; a new folder empties it.
    QSet<QString> reported;
};

Catalogue &catalogue()
{
    static Catalogue instance;
    return instance;
}

QString imagesFolder(const Catalogue &c)
{
    return c.folder.isEmpty() ? AppVersion::resourcesFolder() + "/images" : c.folder;
}

// On a bare machine Qt looks for themes only in its resources; the pictograms come from the
// system's Breeze theme whatever desktop the user runs, unless the desktop names a theme.
void useBreezeTheme()
{
    // Done once, when the first theme entry is drawn, so a program that shows only SVG files and
    // shapes leaves Qt's theme settings alone.
    static bool done = false;
    if (done)
        return;
    done = true;
    QStringList paths = QIcon::themeSearchPaths();
    // Appended last, so that folders already on the search path keep precedence.
    if (!paths.contains("/usr/share/icons")) {
        paths.append("/usr/share/icons");
        QIcon::setThemeSearchPaths(paths);
    }
    // "hicolor" is the base theme that icon lookup falls back to, not a desktop's choice, so it
    // counts as no theme.
    const QString theme = QIcon::themeName();
    if (theme.isEmpty() || theme == "hicolor")
        QIcon::setThemeName("breeze");
    // Checked apart from the theme: a desktop theme that stays in place still gets Breeze for the
    // icons it lacks, unless another fallback is set.
    const QString fallback = QIcon::fallbackThemeName();
    if (fallback.isEmpty() || fallback == "hicolor")
        QIcon::setFallbackThemeName("breeze");
}

// Reads 18 as 18x18 and [32, 20] as 32x20. Anything else gives an invalid size, and a fraction
// such as 18.5 gives 0 because toInt() accepts whole numbers only; load() then keeps the default
// size in both cases.
QSize sizeFrom(const QJsonValue &value)
{
    if (value.isDouble())
        return QSize(value.toInt(), value.toInt());
    const QJsonArray pair = value.toArray();
    if (pair.size() == 2)
        return QSize(pair.at(0).toInt(), pair.at(1).toInt());
    return {};
}

void load(Catalogue &c)
{
    // Set before reading, so a missing or broken table is tried and logged once, not at every
    // request. Until the folder is set again each name then gives the crossed box.
    c.loaded = true;
    c.entries.clear();
    const QString path = imagesFolder(c) + "/catalogue.json";
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        qWarning().noquote() << "[ImageCatalogue] cannot read" << path;
        return;
    }
    QJsonParseError error{};
    const QJsonDocument document = QJsonDocument::fromJson(file.readAll(), &error);
    if (!document.isObject()) {
        qWarning().noquote() << "[ImageCatalogue]" << path
                             << "is not a JSON object:" << error.errorString();
        return;
    }
    const QJsonObject table = document.object();
    for (auto it = table.begin(); it != table.end(); ++it) {
        // A value that is not an object becomes an empty one: the entry exists, but has nothing to
        // draw and ends as a crossed box.
        const QJsonObject object = it.value().toObject();
        Entry entry;
        entry.theme = object.value("theme").toString();
        entry.svg = object.value("svg").toString();
        entry.draw = object.value("draw").toString();
        const QString colour = object.value("color").toString();
        // The table writes colours without the leading "#", as in "2F9AFF". Without one the colour
        // stays invalid, which means untinted.
        if (!colour.isEmpty())
            entry.colour = QColor(QStringLiteral("#") + colour);
        const QSize size = sizeFrom(object.value("size"));
        if (size.isValid() && !size.isEmpty())
            entry.size = size;
        entry.parameters = object;
        c.entries.insert(it.key(), entry);
    }
}

Catalogue &loadedCatalogue()
{
    Catalogue &c = catalogue();
    if (!c.loaded)
        load(c);
    return c;
}

// Finds the entry and state for a name. The pointer leads into c.entries and holds only until the
// table is loaded again or cleared.
const Entry *lookUp(const Catalogue &c, const QString &name, State *state)
{
    // The full name goes first, so an entry whose own name ends in a state suffix is found as it
    // stands and drawn in the normal state.
    auto it = c.entries.constFind(name);
    if (it != c.entries.constEnd()) {
        *state = State::Normal;
        return &it.value();
    }
    static const struct
    {
        QStringView suffix;
        State state;
    } suffixes[] = {
        {u"-默认", State::Normal},
        {u"-选中", State::Selected},
        {u"-禁用", State::Disabled},
    };
    for (const auto &s : suffixes) {
        if (!name.endsWith(s.suffix))
            continue;
        // With an entry "mic", the name "mic-选中" loses its three-character suffix and finds "mic"
        // as selected. If no such entry exists the search goes on and ends with null.
        it = c.entries.constFind(name.chopped(s.suffix.size()));
        if (it != c.entries.constEnd()) {
            *state = s.state;
            return &it.value();
        }
    }
    return nullptr;
}

// Keeps a widget that repaints with a bad name from writing the same warning each time.
void reportOnce(Catalogue &c, const QString &name, const char *what)
{
    if (c.reported.contains(name))
        return;
    c.reported.insert(name);
    qWarning().noquote() << "[ImageCatalogue]" << what << name;
}

// Shapes are drawn in a square so that they never stretch: a 40x24 rect gives the 24x24 square
// starting at x = 8.
QRectF centredSquare(const QRectF &rect)
{
    const qreal side = std::min(rect.width(), rect.height());
    return QRectF(rect.center().x() - side / 2, rect.center().y() - side / 2, side, side);
}

// One frame (1 to 27) of the medal given to a student: the medal springs in over the first
// nine frames with its ribbon, then light rays turn slowly behind it and a glint crosses it.
void drawMedal(QPainter &p, const QRectF &box, int frame)
{
    const qreal side = box.width();
    const QPointF centre = box.center();
    // The sine passes its peak before frame 9, which makes the spring: about 0.25 at frame 1, 1.13
    // at frame 7 and exactly 1 at frame 9. Dividing by sin(2.05) is what brings frame 9 to 1, so
    // frame 10 follows without a jump.
    const qreal grow = frame <= 9 ? std::sin(frame / 9.0 * 2.05) / std::sin(2.05) : 1.0;
    const qreal radius = side * 0.22 * std::max(0.05, grow);
    p.save();
    // Rays, once the medal is in.
    if (frame > 6) {
        // Fades the rays in from a sixth of their strength at frame 7 to full at frame 12.
        const qreal strength = std::min(1.0, (frame - 6) / 6.0);
        QColor ray(255, 226, 120);
        ray.setAlphaF(0.35 * strength);
        p.setPen(Qt::NoPen);
        p.setBrush(ray);
        // Two degrees a frame. The 12 beams stand 30 degrees apart and are 9 degrees wide.
        const qreal turn = frame * 2.0;
        for (int i = 0; i < 12; ++i) {
            const qreal a = (i * 30 + turn) * M_PI / 180;
            const qreal b = a + 9 * M_PI / 180;
            const qreal reach = side * 0.46;
            QPolygonF beam;
            beam << centre << centre + QPointF(std::cos(a), std::sin(a)) * reach
                 << centre + QPointF(std::cos(b), std::sin(b)) * reach;
            p.drawPolygon(beam);
        }
    }
    // The ribbon's two tails under the medal.
    const qreal tail = radius * 1.25;
    // Both tails start at the centre because the disc, drawn afterwards, hides their upper part.
    // For a box of side 100 the grown radius is 22 and the tips end 49.5 below the centre, just
    // inside the box.
    for (const int sign : {-1, 1}) {
        QPolygonF band;
        band << centre + QPointF(sign * radius * 0.15, 0)
             << centre + QPointF(sign * radius * 0.75, 0)
             << centre + QPointF(sign * radius * 0.95, radius + tail)
             << centre + QPointF(sign * radius * 0.6, radius + tail * 0.8)
             << centre + QPointF(sign * radius * 0.35, radius + tail);
        p.setPen(Qt::NoPen);
        p.setBrush(sign < 0 ? QColor(0xD9, 0x3A, 0x2B) : QColor(0x2F, 0x9A, 0xFF));
        p.drawPolygon(band);
    }
    // The disc: a dark gold rim, a bright face and a star.
    QRadialGradient face(centre - QPointF(radius * 0.3, radius * 0.3), radius * 1.3);
    face.setColorAt(0, QColor(0xFF, 0xE8, 0x8A));
    face.setColorAt(1, QColor(0xE7, 0xB6, 0x11));
    p.setPen(QPen(QColor(0xB8, 0x86, 0x0B), std::max(1.0, radius * 0.12)));
    p.setBrush(face);
    p.drawEllipse(centre, radius, radius);
    QPolygonF star;
    // Ten corners 36 degrees apart, alternately far and near, make a five-pointed star; -90
    // degrees puts the first point at the top.
    for (int i = 0; i < 10; ++i) {
        const qreal r = (i % 2 == 0) ? radius * 0.55 : radius * 0.22;
        const qreal a = (-90 + i * 36) * M_PI / 180;
        star << centre + QPointF(std::cos(a) * r, std::sin(a) * r);
    }
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0xFF, 0xF6, 0xD5));
    p.drawPolygon(star);
    // A glint crosses the face over the last frames.
    if (frame >= 14 && frame <= 22) {
        QPainterPath disc;
        disc.addEllipse(centre, radius, radius);
        // Keeps the upright strip of light inside the disc; the restore() at the end lifts the
        // clip again.
        p.setClipPath(disc);
        // Runs from the disc's left edge at frame 14 through the centre at 18 to the right edge at
        // 22.
        const qreal x = centre.x() - radius + (frame - 14) / 8.0 * radius * 2;
        QLinearGradient glint(QPointF(x - radius * 0.2, 0), QPointF(x + radius * 0.2, 0));
        glint.setColorAt(0, QColor(255, 255, 255, 0));
        glint.setColorAt(0.5, QColor(255, 255, 255, 150));
        glint.setColorAt(1, QColor(255, 255, 255, 0));
        p.fillRect(QRectF(x - radius * 0.2, centre.y() - radius, radius * 0.4, radius * 2), glint);
    }
    p.restore();
}

// Our own pictures: marks, dots and the guide animation, drawn to any size.
bool drawShape(const Entry &entry, QPainter &p, const QRectF &rect, const QColor &colour)
{
    const QRectF box = centredSquare(rect);
    const qreal side = box.width();
    const qreal line = std::max(1.0, side / 12);
    // Drawn lines are centred on their path, so half a line width is taken off each side to keep
    // the stroke inside the box.
    const QRectF inner = box.adjusted(line / 2, line / 2, -line / 2, -line / 2);
    const bool on = entry.parameters.value("on").toBool();
    const QString &kind = entry.draw;
    if (kind == "circle" || kind == "radio") {
        // A marked radio button uses the highlight colour even when the entry has its own.
        const bool marked = kind == "radio" && on;
        p.setPen(QPen(marked ? HighlightColour : colour.isValid() ? colour : OutlineColour, line));
        p.setBrush(Qt::NoBrush);
        p.drawEllipse(inner);
        if (marked) {
            p.setPen(Qt::NoPen);
            p.setBrush(HighlightColour);
            const qreal dot = side * 0.45;
            p.drawEllipse(QRectF(box.center().x() - dot / 2, box.center().y() - dot / 2, dot, dot));
        }
        return true;
    }
    if (kind == "checkbox") {
        const qreal radius = side / 8;
        if (on) {
            p.setPen(Qt::NoPen);
            p.setBrush(HighlightColour);
            p.drawRoundedRect(box, radius, radius);
            QPainterPath tick;
            tick.moveTo(box.left() + side * 0.22, box.top() + side * 0.52);
            tick.lineTo(box.left() + side * 0.42, box.top() + side * 0.72);
            tick.lineTo(box.left() + side * 0.78, box.top() + side * 0.30);
            p.setPen(QPen(Qt::white, line * 1.5, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
            p.setBrush(Qt::NoBrush);
            p.drawPath(tick);
        } else {
            p.setPen(QPen(colour.isValid() ? colour : OutlineColour, line));
            p.setBrush(Qt::NoBrush);
            p.drawRoundedRect(inner, radius, radius);
        }
        return true;
    }
    if (kind == "dot") {
        p.setPen(Qt::NoPen);
        p.setBrush(colour.isValid() ? colour : HighlightColour);
        p.drawEllipse(box);
        return true;
    }
    if (kind == "spinner") {
        const qreal width = std::max(1.0, side / 10);
        const QRectF ring = box.adjusted(width / 2, width / 2, -width / 2, -width / 2);
        p.setPen(
            QPen(colour.isValid() ? colour : HighlightColour, width, Qt::SolidLine, Qt::RoundCap));
        p.setBrush(Qt::NoBrush);
        // Qt counts arcs in sixteenths of a degree, anticlockwise from three o'clock. This one
        // starts at twelve and runs clockwise to nine, leaving the upper left quarter open.
        p.drawArc(ring, 90 * 16, -270 * 16);
        return true;
    }
    if (kind == "signal") {
        const int bars = std::clamp(entry.parameters.value("bars").toInt(), 0, 3);
        const qreal gap = side / 8;
        // Three bars and two gaps fill the side: 24 gives gaps of 3 and bars of 6. Their heights
        // are 0.4, 0.7 and 1.0 of the side.
        const qreal barWidth = (side - 2 * gap) / 3;
        p.setPen(Qt::NoPen);
        for (int i = 0; i < 3; ++i) {
            const qreal height = side * (0.4 + 0.3 * i);
            const QRectF bar(
                box.left() + i * (barWidth + gap), box.bottom() - height, barWidth, height);
            p.setBrush(i < bars ? (colour.isValid() ? colour : HighlightColour) : DimColour);
            p.drawRoundedRect(bar, barWidth / 4, barWidth / 4);
        }
        return true;
    }
    if (kind == "medal") {
        drawMedal(p, box, std::clamp(entry.parameters.value("frame").toInt(), 1, 27));
        return true;
    }
    if (kind == "guide") {
        // One frame of a ripple that pulls the eye to a spot: two rings spread out and fade
        // around a steady dot, over 18 frames.
        const int frames = 18;
        // Counted from 0 here, but from 1 for the medal; an absent or out-of-range number is
        // brought to the nearest frame.
        const int frame = std::clamp(entry.parameters.value("frame").toInt(), 0, frames - 1);
        const QColor base = colour.isValid() ? colour : HighlightColour;
        const QPointF centre = box.center();
        p.setBrush(Qt::NoBrush);
        // The rings are half a cycle apart. At frame 9 one is halfway out at half strength while
        // the other starts again at the dot. A ring is almost invisible when it wraps round, so
        // the frames can repeat without a visible jump.
        for (const qreal phase : {0.0, 0.5}) {
            const qreal t = std::fmod(static_cast<qreal>(frame) / frames + phase, 1.0);
            const qreal radius = side * (0.14 + 0.34 * t);
            QColor ring = base;
            ring.setAlphaF(static_cast<float>(1.0 - t));
            p.setPen(QPen(ring, std::max(1.0, side / 30)));
            p.drawEllipse(centre, radius, radius);
        }
        p.setPen(Qt::NoPen);
        p.setBrush(base);
        p.drawEllipse(centre, side * 0.1, side * 0.1);
        return true;
    }
    // An unknown or missing kind; render() answers with a null pixmap and picture() with the
    // crossed box.
    return false;
}

// The picture of an entry in the normal or selected state; null when it cannot be drawn.
QPixmap
render(const Entry &entry, bool selected, const QSize &size, qreal ratio, const QString &folder)
{
    // The pixmap has size times ratio real pixels, but once its ratio is set the painter works in
    // logical units, so all drawing below uses the plain size.
    QPixmap canvas(size * ratio);
    canvas.setDevicePixelRatio(ratio);
    canvas.fill(Qt::transparent);
    const QRectF rect(QPointF(0, 0), QSizeF(size));
    QPainter p(&canvas);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    bool drawn = false;
    bool pictogram = false;
    if (!entry.theme.isEmpty()) {
        useBreezeTheme();
        const QIcon icon = QIcon::fromTheme(entry.theme);
        drawn = !icon.isNull();
        // QIcon::paint keeps a fixed-size theme folder's icon at its folder's size; the pixmap
        // is the SVG drawn at the size asked.
        if (drawn)
            p.drawPixmap(rect.toRect(), icon.pixmap(size, ratio));
        pictogram = true;
    } else if (!entry.svg.isEmpty()) {
        // Only the file name counts, so a path written in the table cannot lead out of the images
        // folder.
        QSvgRenderer svg(folder + "/" + QFileInfo(entry.svg).fileName());
        drawn = svg.isValid();
        if (drawn) {
            svg.setAspectRatioMode(Qt::KeepAspectRatio);
            svg.render(&p, rect);
        }
        pictogram = true;
    } else {
        // Shapes get their colour while being drawn. The tint below would flatten a shape of
        // several colours, such as a white tick on its box, to one.
        drawn = drawShape(entry, p, rect, selected ? HighlightColour : entry.colour);
    }
    const QColor tint = selected ? HighlightColour : entry.colour;
    if (drawn && pictogram && tint.isValid()) {
        // SourceIn keeps the transparency already on the canvas and replaces the colour, so the
        // fill colours just the pictogram and its smooth edges.
        p.setCompositionMode(QPainter::CompositionMode_SourceIn);
        p.fillRect(rect, tint);
    }
    p.end();
    return drawn ? canvas : QPixmap();
}

QPixmap greyed(const QPixmap &pixmap, const QSize &size, qreal ratio)
{
    return QIcon(pixmap).pixmap(size, ratio, QIcon::Disabled);
}

qreal screenRatio()
{
    // Without an application object there is no screen to ask, so one pixel per unit is assumed.
    return qGuiApp ? qGuiApp->devicePixelRatio() : 1.0;
}

QPixmap crossedBox(const QSize &size, qreal ratio)
{
    QPixmap canvas(size * ratio);
    canvas.setDevicePixelRatio(ratio);
    canvas.fill(QColor(255, 0, 255, 48));
    QPainter p(&canvas);
    const qreal line = std::max(1.0, std::min(size.width(), size.height()) / 12.0);
    const QRectF box
        = QRectF(QPointF(0, 0), QSizeF(size)).adjusted(line / 2, line / 2, -line / 2, -line / 2);
    p.setPen(QPen(Qt::magenta, line));
    p.drawRect(box);
    p.drawLine(box.topLeft(), box.bottomRight());
    p.drawLine(box.topRight(), box.bottomLeft());
    return canvas;
}

// Cuts each side on its own: 5000x100 becomes 4096x100. The limit is in logical units, before the
// screen ratio is applied.
QSize bounded(const QSize &size)
{
    return size.boundedTo(QSize(MaximumSide, MaximumSide));
}

QPixmap picture(const QString &name, const QSize &size, qreal ratio)
{
    Catalogue &c = loadedCatalogue();
    State state = State::Normal;
    const Entry *entry = lookUp(c, name, &state);
    // An empty size asks for the entry's own size, or 24x24 when the name is unknown.
    const QSize wanted = bounded(size.isEmpty() ? (entry ? entry->size : DefaultSize) : size);
    if (!entry) {
        reportOnce(c, name, "no picture named");
        return crossedBox(wanted, ratio);
    }
    // The name goes in with its suffix, so the states of one entry are cached apart.
    const QString key = QStringLiteral("orv-image/%1/%2/%3x%4@%5")
                            .arg(c.generation)
                            .arg(name)
                            .arg(wanted.width())
                            .arg(wanted.height())
                            .arg(ratio);
    QPixmap result;
    if (QPixmapCache::find(key, &result))
        return result;
    result = render(*entry, state == State::Selected, wanted, ratio, imagesFolder(c));
    if (result.isNull()) {
        reportOnce(c, name, "cannot draw the picture");
        result = crossedBox(wanted, ratio);
    } else if (state == State::Disabled) {
        // The disabled state is the normal picture greyed afterwards; render() knows just normal
        // and selected.
        result = greyed(result, wanted, ratio);
    }
    // The crossed box of a failed drawing is cached too, which saves trying the file or theme
    // again at every paint.
    QPixmapCache::insert(key, result);
    return result;
}

// Draws on demand at the size and scale asked for, so an icon stays sharp on any screen and
// follows a change of the images folder. Only the disabled mode looks different; the other modes
// and on/off give the same picture.
class CatalogueIconEngine : public QIconEngine
{
public:
    explicit CatalogueIconEngine(const QString &name)
        : m_name(name)
    {}

    void paint(QPainter *painter, const QRect &rect, QIcon::Mode mode, QIcon::State state) override
    {
        const qreal scale = painter->device() ? painter->device()->devicePixelRatio() : 1.0;
        // A 24x24 rect on a device of ratio 2 asks for 48x48 pixels, which scaledPixmap() turns
        // back into 24x24 at scale 2.
        painter->drawPixmap(rect, scaledPixmap(rect.size() * scale, mode, state, scale));
    }

    QPixmap pixmap(const QSize &size, QIcon::Mode mode, QIcon::State state) override
    {
        return scaledPixmap(size, mode, state, 1.0);
    }

    // Qt asks in device pixels; the picture is drawn at the logical size for that scale.
    QPixmap scaledPixmap(const QSize &size, QIcon::Mode mode, QIcon::State, qreal scale) override
    {
        // picture() would take an empty size as a request for the default size, and a scale of 0
        // cannot be divided by.
        if (size.isEmpty() || scale <= 0)
            return {};
        const QSize logical = (QSizeF(size) / scale).toSize();
        const QPixmap image = picture(m_name, logical, scale);
        return mode == QIcon::Disabled ? greyed(image, logical, scale) : image;
    }

    QIconEngine *clone() const override { return new CatalogueIconEngine(m_name); }
    QString key() const override { return QStringLiteral("ImageCatalogue"); }

private:
    QString m_name;
};

} // namespace

QPixmap imageNamed(const QString &name, const QSize &size)
{
    return picture(name, size, screenRatio());
}

QIcon iconNamed(const QString &name)
{
    // QIcon takes ownership of the engine. The name is not looked up here, so an unknown one shows
    // up only when the icon is drawn.
    return QIcon(new CatalogueIconEngine(name));
}

// Accepts names with a state suffix as well. It says that an entry exists, not that its picture
// can be drawn.
bool hasImage(const QString &name)
{
    State state = State::Normal;
    return lookUp(loadedCatalogue(), name, &state) != nullptr;
}

// The table's own names without the state variants, sorted because the hash has no stable order.
QStringList names()
{
    QStringList list = loadedCatalogue().entries.keys();
    list.sort();
    return list;
}

QPixmap placeholder(const QSize &size)
{
    return crossedBox(bounded(size.isEmpty() ? DefaultSize : size), screenRatio());
}

// Reads nothing yet: the next request loads the new table. Warnings start afresh, and icons
// already handed out use the new folder from their next paint.
void setImagesFolder(const QString &folder)
{
    Catalogue &c = catalogue();
    c.folder = folder;
    c.loaded = false;
    c.entries.clear();
    c.reported.clear();
    ++c.generation;
}

} // namespace ImageCatalogue
