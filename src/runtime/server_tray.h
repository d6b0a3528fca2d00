#pragma once
// The notification-area icon of a running web application: its tooltip and the balloon
// it shows once say where the server listens, its menu's "Shut Down..." ends the
// application (the server stops in the normal shutdown order). Without a notification
// area (no display, or a desktop without one) there is no icon; the server prints the
// same line to its standard output either way.

#include <QString>

class QObject;

namespace ovaro {

// Creates the icon as a child of owner; nullptr when the desktop has no notification area.
QObject* AttachServerTrayIcon(QObject* owner, const QString& title, const QString& balloon);

}  // namespace ovaro
