// The window's image list: the pictures of the menus and the tool bar, looked up by index.
#pragma once

#include <QIcon>

// The icon for an ImageList1 index: 0 cut, 1 copy, 2 paste, 7 open, 8 save. Taken from the icon theme
// when it has one, else from the program's own drawings (SVG files built into the program, so they stay
// sharp at any scale). Any other index gives the null icon.
QIcon ImageList1Icon(int index);
