/*
 * Makes pictures of a label's text and keeps them, so that a text shown again needs no new
 * drawing. Both picture() and fromDigits() run follow() first, which drops all that was kept once
 * the label's look has changed. Where the font lets any two digits sit at the same two places, the
 * hundred pictures "00" to "99" are joined from twenty single-digit ones at one dividing column.
 * When a check for this fails, each text is drawn whole and kept under its own string.
 */
#include "room/ClockFieldPictures.h"

#include <QGlyphRun>
#include <QLabel>
#include <QPaintDevice>
#include <QPaintEngine>
#include <QPainter>
#include <QStyle>
#include <QTextLayout>

#include <cmath>
#include <cstring>
#include <limits>
#include <utility>
#include <vector>

namespace {

// An empty picture of the field, at the label's resolution, so that text measured in points comes
// out as it does in the label.
QImage blankLike(const QLabel *field)
{
    // The format has four bytes a pixel, and digit() and putTogetherAll() turn columns into byte
    // offsets with that factor. The pixels are not set yet, so callers that draw text fill the
    // ground first.
    QImage picture(field->size(), QImage::Format_ARGB32_Premultiplied);
    // An inch is 0.0254 metres: 96 dots per inch become 3780 dots per metre.
    picture.setDotsPerMeterX(qRound(field->logicalDpiX() / 0.0254));
    picture.setDotsPerMeterY(qRound(field->logicalDpiY() / 0.0254));
    return picture;
}

// Paints the field's text as the label does: its style's item text in its contents.
void paintLabelText(QPainter &painter, const QLabel *field, const QString &text)
{
    painter.setFont(field->font());
    const QRect contents = field->contentsRect().adjusted(
        field->margin(), field->margin(), -field->margin(), -field->margin());
    // The alignment is mirrored for right-to-left fields, and the direction is forced from the
    // field so that the characters of the text do not decide it.
    const int flags = int(QStyle::visualAlignment(field->layoutDirection(), field->alignment()))
                      | (field->layoutDirection() == Qt::LeftToRight ? Qt::TextForceLeftToRight
                                                                     : Qt::TextForceRightToLeft);
    field->style()->drawItemText(&painter,
                                 contents,
                                 flags,
                                 field->palette(),
                                 field->isEnabled(),
                                 text,
                                 field->foregroundRole());
}

// A paint device that draws nothing and keeps where each piece of text would start: the places
// the label's own text drawing picks, alignment and all.
class TextStarts : public QPaintDevice
{
public:
    explicit TextStarts(const QImage &like)
        : m_like(like)
    {
        m_engine.owner = this;
    }
    ~TextStarts() override = default;

    QPaintEngine *paintEngine() const override { return &m_engine; }

    std::vector<std::pair<QPointF, QString>> pieces;

protected:
    // Answers with the image's size and resolution, so that fonts and alignment are worked out as
    // for a real picture of the field. Another resolution would shift the recorded starts.
    int metric(PaintDeviceMetric metric) const override
    {
        switch (metric) {
        case PdmWidth:
            return m_like.width();
        case PdmHeight:
            return m_like.height();
        case PdmWidthMM:
            return m_like.widthMM();
        case PdmHeightMM:
            return m_like.heightMM();
        case PdmDpiX:
        case PdmPhysicalDpiX:
            return m_like.logicalDpiX();
        case PdmDpiY:
        case PdmPhysicalDpiY:
            return m_like.logicalDpiY();
        case PdmDepth:
            return 32;
        case PdmNumColors:
            return std::numeric_limits<int>::max();
        case PdmDevicePixelRatio:
            return 1;
        case PdmDevicePixelRatioScaled:
            return int(devicePixelRatioFScale());
        }
        return QPaintDevice::metric(metric);
    }

private:
    class Engine : public QPaintEngine
    {
    public:
        // Claiming every feature lets QPainter hand the text over as text items instead of
        // emulating something it takes to be absent.
        Engine()
            : QPaintEngine(AllFeatures)
        {}
        bool begin(QPaintDevice *) override { return true; }
        bool end() override { return true; }
        void updateState(const QPaintEngineState &) override {}
        void drawPixmap(const QRectF &, const QPixmap &, const QRectF &) override {}
        void drawTextItem(const QPointF &start, const QTextItem &item) override
        {
            owner->pieces.emplace_back(start, item.text());
        }
        Type type() const override { return User; }

        TextStarts *owner = nullptr;
    };

    QImage m_like;
    // Mutable because paintEngine() is const yet must return a pointer through which the painter
    // can change the engine.
    mutable Engine m_engine;
};

// isDigit() also accepts the digits of other scripts; the limit of 128 keeps to "0" to "9", the
// ones m_glyphs has glyphs for.
bool isTwoDigits(const QString &text)
{
    return text.size() == 2 && text[0].isDigit() && text[1].isDigit() && text[0].unicode() < 128
           && text[1].unicode() < 128;
}

} // namespace

QImage ClockFieldPictures::drawnAsLabel(const QLabel *field)
{
    QImage picture = blankLike(field);
    QPainter painter(&picture);
    painter.fillRect(picture.rect(), field->palette().brush(field->backgroundRole()));
    paintLabelText(painter, field, field->text());
    return picture;
}

// Returns at once while the look is unchanged. Otherwise everything kept is dropped first and
// m_fromDigits is set only near the end, so every early return below leaves whole drawings in use.
void ClockFieldPictures::follow(const QLabel *field)
{
    const QPalette &palette = field->palette();
    const QBrush ink = palette.brush(field->foregroundRole());
    const QBrush ground = palette.brush(field->backgroundRole());
    // The last member, plain, asks for an enabled field with one solid ink colour, because digit()
    // draws with a single pen colour and does not go through the widget style.
    const Style style{field->font(),
                      field->size(),
                      int(field->alignment()),
                      int(field->layoutDirection()),
                      ink.style() == Qt::SolidPattern ? ink.color().rgba() : 0,
                      ground.color().rgba(),
                      field->logicalDpiX(),
                      field->logicalDpiY(),
                      field->isEnabled() && ink.style() == Qt::SolidPattern};
    if (m_style && *m_style == style)
        return;
    m_style = style;
    m_fromDigits = false;
    m_pictures.clear();
    m_digits = {};
    m_twoDigits = {};
    m_ground = blankLike(field);
    {
        QPainter painter(&m_ground);
        painter.fillRect(m_ground.rect(), ground);
    }
    if (!style.plain || field->width() <= 0)
        return;
    m_ink = ink.color();

    // Where the label's drawing starts two digits.
    TextStarts starts(m_ground);
    {
        QPainter painter(&starts);
        paintLabelText(painter, field, QStringLiteral("00"));
    }
    // Text handed over in several pieces, or changed on the way, gives no single start to place
    // both digits from.
    if (starts.pieces.size() != 1 || starts.pieces.front().second != QLatin1String("00"))
        return;
    // The two glyphs' places as the text layout spaces them.
    QTextLayout layout(QStringLiteral("00"), field->font(), &m_ground);
    layout.beginLayout();
    QTextLine line = layout.createLine();
    if (!line.isValid())
        return;
    // Wide enough that the two digits are not wrapped onto separate lines.
    line.setLineWidth(1e6);
    layout.endLayout();
    const QList<QGlyphRun> runs = layout.glyphRuns();
    if (runs.size() != 1 || runs.front().glyphIndexes().size() != 2)
        return;
    const QGlyphRun &run = runs.front();
    m_font = run.rawFont();
    const QList<quint32> glyphs = m_font.glyphIndexesForString(QStringLiteral("0123456789"));
    // The layout must have used the font's ordinary zero for both places. If shaping picked
    // another glyph, digits drawn by these indexes would not match the label's text.
    if (glyphs.size() != 10 || run.glyphIndexes().front() != glyphs[0]
        || run.glyphIndexes().back() != glyphs[0])
        return;
    // Every digit as wide as the others: any two digits sit where "00" does.
    const QList<QPointF> advances = m_font.advancesForGlyphIndexes(glyphs);
    for (const QPointF &advance : advances) {
        if (advance != advances.front())
            return;
    }
    const QPointF start = starts.pieces.front().first;
    const QList<QPointF> positions = run.positions();
    // The start comes from the label's drawing and only the distance from the layout: a start at x
    // 12 with glyphs at 0 and 9 gives places at 12 and 21.
    m_places = {start, start + QPointF(positions[1].x() - positions[0].x(), 0)};
    // The split between the two: the first column any second digit inks. Each digit drawn is
    // checked to keep to its side (digit()).
    qreal secondLeft = 1e9;
    for (int i = 0; i < 10; ++i) {
        m_glyphs[std::size_t(i)] = glyphs[i];
        secondLeft = std::min(secondLeft, m_places[1].x() + m_font.boundingRect(glyphs[i]).left());
    }
    // Rounded down so that a partly inked column goes to the second digit: 20.6 gives column 20.
    m_split = int(std::floor(secondLeft));
    // Each side needs at least one column, or there is nothing to join.
    m_fromDigits = m_split > 0 && m_split < m_ground.width();
    if (m_fromDigits)
        putTogetherAll();
}

// Builds all hundred pictures at once, so a digit that crosses the split is found before any
// joined picture is handed out. digit() has then cleared m_fromDigits, and the half-filled set is
// emptied.
void ClockFieldPictures::putTogetherAll()
{
    for (int value = 0; value < 100; ++value) {
        const QImage *first = digit(0, value / 10);
        const QImage *second = first ? digit(1, value % 10) : nullptr;
        if (!second) {
            m_twoDigits = {};
            return;
        }
        // A deep copy, since the same first digit serves ten values. For 47 it holds the 4, and
        // each row from m_split on is then overwritten from the picture of the 7.
        QImage picture = first->copy();
        const std::size_t tail = std::size_t(picture.width() - m_split) * 4;
        for (int y = 0; y < picture.height(); ++y)
            std::memcpy(picture.scanLine(y) + qsizetype(m_split) * 4,
                        second->constScanLine(y) + qsizetype(m_split) * 4,
                        tail);
        m_twoDigits[std::size_t(value)] = picture;
    }
}

// Draws a digit at its place, 0 for the tens and 1 for the units, on first use and keeps it in
// m_digits. The pointer leads into that array, so it holds only until follow() resets it.
const QImage *ClockFieldPictures::digit(int place, int value)
{
    QImage &picture = m_digits[std::size_t(place)][std::size_t(value)];
    if (picture.isNull()) {
        picture = m_ground.copy();
        QPainter painter(&picture);
        painter.setPen(m_ink);
        QGlyphRun glyph;
        glyph.setRawFont(m_font);
        glyph.setGlyphIndexes({m_glyphs[std::size_t(value)]});
        glyph.setPositions({m_places[std::size_t(place)]});
        painter.drawGlyphRun(QPointF(0, 0), glyph);
        painter.end();
        // A digit that inks the other's side (its smoothing included) cannot be put together
        // with another: the field's pictures are drawn whole from then on.
        const int from = place == 0 ? m_split : 0;
        const int to = place == 0 ? picture.width() : m_split;
        const std::size_t bytes = std::size_t(to - from) * 4;
        // The first digit must leave the columns from m_split on equal to the bare ground, the
        // second those before it. A single differing byte means ink on the wrong side.
        for (int y = 0; y < picture.height(); ++y) {
            if (std::memcmp(picture.constScanLine(y) + qsizetype(from) * 4,
                            m_ground.constScanLine(y) + qsizetype(from) * 4,
                            bytes)
                != 0) {
                m_fromDigits = false;
                return nullptr;
            }
        }
    }
    return &picture;
}

bool ClockFieldPictures::fromDigits(const QLabel *field)
{
    follow(field);
    return m_fromDigits;
}

// Looks up without checking the style, so follow() must have run for the field. "47" is found at
// index 4 * 10 + 7; other texts are looked up by string. The pointer is into the kept pictures and
// does not outlive a change to them.
const QImage *ClockFieldPictures::kept(const QString &text) const
{
    if (m_fromDigits && isTwoDigits(text))
        return &m_twoDigits[std::size_t(text[0].digitValue() * 10 + text[1].digitValue())];
    auto found = m_pictures.constFind(text);
    return found == m_pictures.cend() ? nullptr : &*found;
}

QImage ClockFieldPictures::picture(const QLabel *field)
{
    follow(field);
    const QString text = field->text();
    if (const QImage *made = kept(text))
        return *made;
    // The returned QImage shares its pixels with the kept one and stays valid for the caller after
    // a later follow() clears the store.
    return *m_pictures.insert(text, drawnAsLabel(field));
}
