#pragma once

// The plotting library's entry routines, as the plot routine linked into the engine calls
// them: C linkage, every argument by reference, a text followed by its length (trailing
// blanks are not part of it). Drawn with PLplot on the device opened by sm_device; with
// no device open the calls are only recorded (sm_record.hpp).
//
// Coordinates: sm_window chooses a rectangle of the page's plotting area, sm_limits the
// user coordinates of that rectangle; everything drawn is clipped to it.

extern "C" {

// Opens the device that `name` names (its trailing blanks dropped), closing one that is
// open: a name ending in ".png", ".svg" or ".pdf" writes that file on a white page, where
// the ink "white" is drawn black; "x11" or "X11" opens a window on the screen, drawn on
// black. Any other name, a screen device without a display, or a file that cannot be
// written ends the run: one line on standard error, exit status 1.
void sm_device(const char* name, const int& length);
// Finishes the picture and closes the device (writes the file, or closes the window once
// a key is pressed in it); nothing when none is open. Returns 0, or for a file that could
// not be written in full (a full disk) the errno value of the first failed write or close.
// Opening another device while one is open finishes its picture the same way; one that
// could not be written ends the run there: one line on standard error, exit status 1.
int sm_close();

// User coordinates of the current window: x1 at its left edge, x2 at its right, y1 at its
// bottom, y2 at its top (either may be the larger).
void sm_limits(const double& x1, const double& x2, const double& y1, const double& y2);
// Tick intervals of the boxes that follow; an interval of 0 or less lets the library
// choose.
void sm_ticksize(const double& xminor, const double& xmajor, const double& yminor, const double& ymajor);
// Size of text and markers relative to the normal size.
void sm_expand(const double& factor);
// Line width relative to the normal width.
void sm_lweight(const double& weight);
// Colour of what follows: "white", "red", "blue", "yellow", "green", "cyan", "magenta"
// or "black"; any other name leaves the colour unchanged.
void sm_ctype(const char* name, const int& length);
// The page's plotting area cut into nx columns and ny rows (rows counted from the
// bottom); the window spans columns ix1..ix2 and rows iy1..iy2. (1,1,1,1,1,1) is the
// whole area, (1,2,1,1,1,1) its lower half, (1,2,1,2,1,2) its upper half. Counts below 1
// count as 1, indices are brought into range.
void sm_window(const int& nx, const int& ny, const int& ix1, const int& iy1, const int& ix2, const int& iy2);
// The frame of the current window with ticks at the intervals of sm_ticksize; one code
// for each axis, bottom, left, top, right: 0 ticks without numbers, 1 numbers written
// along the axis, 2 numbers written upright (the bottom and top axes write them upright
// for 1 and 2), 3 no axis.
void sm_box(const int& bottom, const int& left, const int& top, const int& right);
// Axis labels, centred below the bottom axis and left of the left axis of the window.
void sm_xlabel(const char* text, const int& length);
void sm_ylabel(const char* text, const int& length);
// Text starting at the current point.
void sm_label(const char* text, const int& length);
// Line type of what follows: 0 solid, 1 dotted, 2 short dashes, 3 long dashes, 4 dot and
// short dash, 5 dot and long dash, 6 short and long dash; others solid.
void sm_ltype(const int& type);
// A line through the n points (x(i), y(i)).
void sm_conn(const double* x, const double* y, const int& n);
// Marker of sm_points: the first of the count codes given; 43 is a filled square, any
// other code a dot.
void sm_ptype(const double* codes, const int& count);
// A marker at each of the n points.
void sm_points(const double* x, const double* y, const int& n);
// Moves the current point; draws a line from the current point, which then moves there.
void sm_relocate(const double& x, const double& y);
void sm_draw(const double& x, const double& y);
}
