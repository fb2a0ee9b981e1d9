#pragma once

#include <QRect>

// Where the share chooser lays out its list of windows: three columns of 150 × 130 buttons in a
// document view 470 wide, the first entries on the top row. Frames are in Qt's coordinates (origin
// at the top left of the document view); the scroll view's y is measured from the bottom of the
// dialog's content, as the dialog places it.
namespace ShareWindowGrid {

constexpr int DocumentWidth = 470;
constexpr int ButtonWidth = 150;
constexpr int ButtonHeight = 130;
constexpr int Columns = 3;

// Rows of the list: at least one, so an empty list still has the height of one row.
int rows(int entries);
// (rows - 1) × 140 + 150.
int documentHeight(int entries);
// 131 for fewer than 4 entries, else 75.
int scrollViewY(int entries);
// The button of entry index (from 0) among entries.
QRect buttonFrame(int index, int entries);
// Inside a button: the window's picture and its name.
QRect thumbnailFrame();
QRect nameFrame();

} // namespace ShareWindowGrid
