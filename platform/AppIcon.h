#pragma once
// The programs' own icons ("kelvane", "kelvane-setup", "qracfg"), built into the programs from
// desktop/*.svg, the same pictures the desktop entries show.

#include <QIcon>

QIcon AppIcon(const QString& name);
