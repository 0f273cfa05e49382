#pragma once
// The node list's pictures, drawn by the program: image 2 a node without a caller (a dark
// terminal), image 3 a node with one (a lit terminal with a caller). Each comes in 16 and 32
// pixels; the other images of the six-image strip are never shown and are left empty.

#include <QIcon>

// index 0 … 5; 2 and 3 have pictures.
QIcon NodeImage(int index);
// The program's own icon.
QIcon KelvaneIcon();
