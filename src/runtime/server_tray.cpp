/*
 * Builds the tray icon with a one-item menu whose "Shut Down..." action quits the application,
 * puts the title and the balloon text in the tooltip, then shows the icon and its balloon once;
 * nothing is created when the desktop has no tray.
 */
#include "runtime/server_tray.h"

#include <QApplication>
#include <QMenu>
#include <QSystemTrayIcon>

namespace ovaro {

QObject* AttachServerTrayIcon(QObject* owner, const QString& title, const QString& balloon) {
  if (!QSystemTrayIcon::isSystemTrayAvailable()) return nullptr;
  auto* tray = new QSystemTrayIcon(QApplication::windowIcon(), owner);
  // The menu has no parent widget; the icon's object tree frees it.
  auto* menu = new QMenu;
  QObject::connect(tray, &QObject::destroyed, menu, [menu] { delete menu; });
  QAction* shutDown = menu->addAction(QStringLiteral("Shut Down..."));
  QObject::connect(shutDown, &QAction::triggered, tray, [] { QCoreApplication::quit(); });
  tray->setContextMenu(menu);
  tray->setToolTip(title + QLatin1Char('\n') + balloon);
  tray->show();
  tray->showMessage(title, balloon, QSystemTrayIcon::Information);
  return tray;
}

}  // namespace ovaro
