#pragma once
// The designer's icons: the SVG set in assets/icons, compiled into the program and drawn
// at the sizes the tree, the menus and the tool bars use. GUI thread only.

#include <QIcon>
#include <QString>

namespace ovaro {

// The icon of an object kind; a null icon for a value outside TObjectType.
QIcon KindIcon(int type);
// One of the designer's own icons by name (assets/icons/designer/<name>.svg): the tool
// bar commands ("newproject", "open", "save", "build", "run", "database", "copy", "paste",
// "addform", "previewform", "select") and the tree's project and form icons ("project",
// "webproject", "form", each also with "-changed"). A null icon for an unknown name.
QIcon DesignerIcon(const QString& name);

}  // namespace ovaro
