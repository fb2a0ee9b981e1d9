#pragma once

#include <QString>

class QAbstractButton;

// The name a screen reader and the accessibility tree give a button. A button with a title is
// named by its title (Qt does that itself); a picture button without one is named by the words of
// its tool tip, kept in step as the tool tip changes. A name the owner sets itself
// (setAccessibleName) stays.
namespace ButtonNames {

// Makes the button follow its tool tip while it has no title and no name of its owner's.
void follow(QAbstractButton *button);

// Makes every button of the application follow its tool tip (follow) from its first polish on,
// plain buttons of any kind among them. Called once, with the application running.
void followEveryButton();

// The name the accessibility tree shows for the button.
QString accessibleName(QAbstractButton *button);

// The name of an arrow that turns one digit of a minutes-and-seconds clock up or down, which its
// glyph (▲ ▼) does not say: position 0 and 1 the minutes' tens and units, 2 and 3 the seconds'.
QString clockDigitArrowName(int position, bool up);

} // namespace ButtonNames
