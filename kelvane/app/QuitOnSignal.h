#pragma once
// Turns SIGTERM, SIGINT and SIGHUP into a normal quit of the event loop, so that Kelvane closes
// as from its menu (the settings are written and the board is logged out) when the demo script
// or the desktop session ends it.

class QObject;

void QuitOnSignals(QObject* parent);
