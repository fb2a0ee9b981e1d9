#pragma once

class QToolButton;

// A tool button that pops its menu at once, as a screen reader and the accessibility tree know
// it: a button of its name whose open menu is its child. Qt's own reading leaves a popped menu
// out of the application's windows, so a tool that walks the tree from the application never
// reaches the menu's items.
namespace MenuButtonAccessible {

// Makes the button, whose menu and popup mode are set, read this way from now on (a reading Qt
// made of it before goes).
void follow(QToolButton *button);

} // namespace MenuButtonAccessible
