#pragma once

#include <QStringList>

// The value tables of the annotation tool bars: the document view's bar and the bar over a shared
// screen offer the same colours, widths, text sizes and pen types, and hand the drawing views the
// same values. No widgets; any thread.
namespace AnnoToolTables {

// Colours as decimal text of 0x00BBGGRR values; a colour button's tag is its index + 1.
const QStringList &colorArray();
// Line widths in points; a width button's tag is its index + 1.
const QStringList &lineWithArray();
// Text sizes in points; a size button's tag is its index.
const QStringList &fontArray();
// The image of each pen-type button (tag = pen type 0 to 6) while it is not chosen.
const QStringList &penTypeArray();
// The bar's pen button image for each pen type while that type is on.
const QStringList &penSelectArray();
// The image of the chosen width button.
const QStringList &lineSelectArray();
// What each pen-type button draws, by pen type: the words a screen reader reads for it.
const QStringList &penTypeNames();
// The colour each colour button picks, by its index in the colour table.
const QStringList &colourNames();

} // namespace AnnoToolTables
