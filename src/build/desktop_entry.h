#pragma once
// The desktop entry written beside a built application, so a desktop's menus, docks and
// file managers show it with its title and icon.

#include <QByteArray>
#include <QString>

namespace ovaro {

struct TDesktopEntry {
  QString name;        // the application's title; the executable's name when empty
  QString comment;     // optional
  QString executable;  // absolute path
  QString icon;        // absolute path of the picture; empty: no Icon key
};

// The entry's text (UTF-8): [Desktop Entry] with Type=Application, Version, Name,
// Comment, Exec (the path quoted and escaped as the entry format asks), Icon,
// Terminal=false and Categories.
QByteArray DesktopEntryText(const TDesktopEntry& entry);

// One argument of an Exec line, quoted when it holds a reserved character and written
// as a string value (so a backslash inside quotes ends up doubled twice).
QString DesktopExecArgument(const QString& argument);

// A string value: backslash, newline, tab and carriage return escaped, a leading space
// written as \s.
QString DesktopStringValue(const QString& text);

}  // namespace ovaro
