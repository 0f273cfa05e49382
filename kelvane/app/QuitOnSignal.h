#pragma once
// Turns SIGTERM, SIGINT and SIGHUP into a normal quit of the event loop, so that Kelvane closes
// as from its menu (the notes and settings are written and the board is logged out) when the
// demo script or the desktop session ends it.
//
// A signal closes every open box (message boxes, dialogs, pop-up menus), also one shown before
// the main loop runs, such as the warning that no board was found; the main loop then quits as
// soon as it runs.

class QObject;

void QuitOnSignals(QObject* parent);
