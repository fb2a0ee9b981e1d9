#pragma once

#include <QColor>
#include <QFont>
#include <QHash>
#include <QImage>
#include <QPointF>
#include <QRawFont>
#include <QSize>
#include <QString>

#include <array>
#include <cstdint>
#include <optional>

class QLabel;

// Pictures of a clock field (a label showing two digits) exactly as the label paints them, to show
// a tick without a repaint. Drawing a text lays it out first, which costs several times the
// glyphs themselves, and a clock shows a new text every second. So the two digits' places are
// laid out once for the field's font, size, alignment and colours; each digit is drawn once at
// each place, on the field's background, and a picture is put together from the left part of one
// and the right part of the other. That is exact where every digit is as wide as the others and
// no digit at one place inks the other's part (each digit drawn is checked); where it is not, or
// the text is not two digits, the picture is drawn as the label draws it. The hundred two-digit
// pictures are all put together when a style is first followed, the font's glyphs then drawn
// once: a tick only picks one, in the first minute of a class as in the hundredth. Other texts'
// pictures are made on first use and kept for the style.
class ClockFieldPictures
{
public:
    // The picture of the field showing its text now.
    QImage picture(const QLabel *field);
    // The picture of a text made before for the style followed last, without looking at the
    // field's style again; null when none was made.
    const QImage *kept(const QString &text) const;
    // Whether the field's pictures are put together from digits.
    bool fromDigits(const QLabel *field);

    // The field's picture drawn as the label paints its text.
    static QImage drawnAsLabel(const QLabel *field);

private:
    // Lays out the places for the field's style, when it changed.
    void follow(const QLabel *field);
    // The field's background with one digit at one place, drawn on first use; null when that digit
    // reaches the other place's side.
    const QImage *digit(int place, int value);
    // Puts every two-digit picture together; none where a digit reaches the other's side.
    void putTogetherAll();

    // What the places and pictures below were made for.
    struct Style
    {
        QFont font;
        QSize size;
        int alignment = 0;
        int direction = 0;
        QRgb ink = 0;
        QRgb ground = 0;
        int dpiX = 0;
        int dpiY = 0;
        bool plain = false; // enabled, in a plain colour
        bool operator==(const Style &) const = default;
    };
    std::optional<Style> m_style;
    bool m_fromDigits = false;
    QImage m_ground; // the field's background alone
    QRawFont m_font;
    QColor m_ink;
    std::array<quint32, 10> m_glyphs{};
    std::array<QPointF, 2> m_places; // where each digit's glyph starts
    int m_split = 0;                 // the first column that comes from the second digit
    std::array<std::array<QImage, 10>, 2> m_digits;
    std::array<QImage, 100> m_twoDigits; // by value, where put together from digits
    QHash<QString, QImage> m_pictures;   // other texts' pictures, made once for the style
};
