/*
 * Turns SVG resources into icons for object kinds and for the designer's own commands, rendering
 * each resource path at most once per process.
 */
#include "designer_icons.h"

#include <QFile>
#include <QHash>
#include <QPainter>
#include <QPixmap>
#include <QSvgRenderer>

#include "designer_kinds.h"

namespace ovaro {

namespace {

// Drawn once per size, so every view gets crisp pixels rather than a scaled bitmap.
QIcon LoadSvgIcon(const QString& resourcePath) {
  // Keyed by resource path. A missing or invalid file caches a null icon too, so it is not looked
  // for again.
  static QHash<QString, QIcon> cache;
  if (auto it = cache.constFind(resourcePath); it != cache.constEnd()) return *it;
  QIcon icon;
  if (QFile::exists(resourcePath)) {
    QSvgRenderer renderer(resourcePath);
    if (renderer.isValid()) {
      // Each size gets its own pixmap, so views asking for 16 to 48 pixels get a rendered image
      // rather than a scaled one.
      for (int size : {16, 20, 24, 32, 48}) {
        QPixmap pixmap(size, size);
        pixmap.fill(Qt::transparent);
        QPainter painter(&pixmap);
        renderer.render(&painter);
        painter.end();
        icon.addPixmap(pixmap);
      }
    }
  }
  cache.insert(resourcePath, icon);
  return icon;
}

}  // namespace

// A type that KindIconName does not know yields a null icon without touching the cache.
QIcon KindIcon(int type) {
  const QString name = KindIconName(type);
  return name.isEmpty() ? QIcon() : LoadSvgIcon(QStringLiteral(":/icons/kinds/") + name + QStringLiteral(".svg"));
}

QIcon DesignerIcon(const QString& name) {
  return LoadSvgIcon(QStringLiteral(":/icons/designer/") + name + QStringLiteral(".svg"));
}

}  // namespace ovaro
