// What the designer looks like: the main window on the sample project, its File menu, its
// dialogs and the icon set, saved as PNGs beside the build for a look.
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPainter>
#include <QScrollArea>
#include <QSplitter>
#include <QTreeWidget>

#include "designer/about_form.h"
#include "designer/designer_icons.h"
#include "designer/designer_kinds.h"
#include "designer/form_picture.h"
#include "designer/palette_bar.h"
#include "designer/project_tree.h"
#include "designer/recent_form.h"
#include "designer/select_app_type_form.h"
#include "designer_fixture.h"
#include "runtime/kivo_form.h"

namespace ovaro::test {
namespace {

QString Shot(const char* name) { return QStringLiteral(OVARO_BINARY_DIR "/") + QLatin1String(name); }

// Distinct colours in an image: a blank or one-colour picture has very few.
int ColourCount(const QImage& image) {
  QSet<QRgb> seen;
  for (int y = 0; y < image.height(); y += 2)
    for (int x = 0; x < image.width(); x += 2) seen.insert(image.pixel(x, y));
  return seen.size();
}

using DesignerLookTest = DesignerTest;

TEST_F(DesignerLookTest, TheMainWindowOnTheSampleProject) {
  // A copy of the sample with its database, as run.sh makes it.
  const QString folder = DocumentsFolder() + "/Ovaro Projects/Sample";
  ASSERT_TRUE(QDir().mkpath(folder));
  for (const char* name : {"sample.ovprj", "sample.db"})
    ASSERT_TRUE(QFile::copy(QStringLiteral(OVARO_SOURCE_DIR "/assets/sample/") + name, folder + "/" + name));
  TMainForm& w = StartDesigner(folder + "/sample.ovprj");
  w.resize(1280, 800);
  QApplication::processEvents();
  w.RangeForm();
  // The sample's connection is stored closed: its data sets offer to open it, once.
  const auto boxes = ui_.requests();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].text, "The database connection \"SampleDB\" is not connected. Open it?");
  EXPECT_EQ(boxes[0].buttons, mbYes | mbNo);

  QTreeWidgetItem* root = w.TreeView1()->Root();
  ASSERT_NE(root, nullptr);
  ASSERT_GE(root->childCount(), 2);
  EXPECT_TRUE(root->child(0)->text(0).endsWith(" [Main]"));
  EXPECT_EQ(w.DesignForm()->TreeNode, root->child(0));
  EXPECT_EQ(w.StatusPanel()->text(), folder + "/sample.ovprj");
  // The left pane is the tree over the grid, 217 pixels wide; the form's picture sits in
  // the right area, centred when it fits.
  const QImage picture = w.EditForm()->Picture();
  ASSERT_FALSE(picture.isNull());
  EXPECT_GT(ColourCount(picture), 20);
  EXPECT_EQ(w.EditForm()->size(), picture.size());
  const QSize area = w.RightArea()->viewport()->size();
  if (picture.width() <= area.width()) {
    EXPECT_EQ(w.EditForm()->x(), (area.width() - picture.width()) / 2);
  }

  const QImage shot = w.grab().toImage();
  ASSERT_TRUE(shot.save(Shot("designer_main.png")));
  ASSERT_TRUE(picture.save(Shot("designer_form_picture.png")));
  // The right area shows its background colour (the info-tip colour by default) around
  // the form.
  const QPoint corner = w.RightArea()->viewport()->mapTo(&w, QPoint(3, 3));
  if (w.EditForm()->x() > 6) {
    EXPECT_EQ(shot.pixelColor(corner), w.RightArea()->viewport()->palette().color(QPalette::Window));
  }

  // Another form, selected by one of its objects.
  ASSERT_TRUE(w.SelectNode(root->child(1)->child(0)));
  ASSERT_TRUE(w.grab().toImage().save(Shot("designer_second_form.png")));

  // The File menu as it opens: the Reopen submenu filled, Build and Build Bundle on.
  QMenu* file = w.FileMenu();
  file->popup(w.mapToGlobal(QPoint(0, w.menuBar()->height())));
  ASSERT_TRUE(WaitUntil([file] { return file->isVisible(); }));
  EXPECT_FALSE(w.ReopenMenu()->isEmpty());
  ASSERT_TRUE(file->grab().toImage().save(Shot("designer_file_menu.png")));
  file->close();
}

TEST_F(DesignerLookTest, TheDialogsAndTheIconSet) {
  TSelectAppTypeForm appType;
  appType.resize(480, 200);
  ASSERT_TRUE(appType.grab().toImage().save(Shot("designer_new_project.png")));

  const QString demos = DocumentsFolder() + "/Ovaro Projects/Demos";
  ASSERT_TRUE(QDir().mkpath(demos));
  ASSERT_TRUE(QFile::copy(QStringLiteral(OVARO_SOURCE_DIR "/assets/sample/sample.ovprj"), demos + "/sample.ovprj"));
  WriteDesignerProject(Path("recent.ovprj"), {1, atWebStandAlone, "Intranet Orders"});
  TRecentProjects recent;
  recent.Add("Intranet Orders", Path("recent.ovprj"));
  const auto entries = RecentDialogEntries(recent, demos);
  ASSERT_EQ(entries.size(), 2u);
  TRecentForm dialog(entries);
  dialog.resize(640, 300);
  ASSERT_TRUE(dialog.grab().toImage().save(Shot("designer_recent_projects.png")));
  EXPECT_EQ(dialog.List()->topLevelItem(0)->text(0), "Recently Saved Projects");
  EXPECT_EQ(dialog.List()->topLevelItem(1)->text(0), "Demos (Projects in the folder \"Demos\")");

  TAboutForm about("1.2.3.4", "Copyright (C) Tessaly", "https://tessaly.example/ovaro");
  EXPECT_EQ(about.VersionLabel()->text(), "Version 1.2.3.4");
  ASSERT_TRUE(about.grab().toImage().save(Shot("designer_about.png")));

  // Every kind's icon and the designer's own, 32 pixels each, on one sheet.
  const QStringList own = {"select", "newproject", "open", "save", "build", "run", "database", "copy", "paste",
                           "addform", "previewform", "project", "project-changed", "webproject",
                           "webproject-changed", "form", "form-changed"};
  const int columns = 12, cell = 40;
  const int count = kObjectTypeCount + static_cast<int>(own.size());
  QImage sheet(columns * cell, ((count + columns - 1) / columns) * cell, QImage::Format_ARGB32);
  sheet.fill(Qt::white);
  QPainter p(&sheet);
  for (int i = 0; i < count; ++i) {
    const QIcon icon = i < kObjectTypeCount ? KindIcon(i) : DesignerIcon(own[i - kObjectTypeCount]);
    ASSERT_FALSE(icon.isNull()) << i;
    const QImage drawn = icon.pixmap(32, 32).toImage();
    EXPECT_GT(ColourCount(drawn), 3) << i;
    p.drawImage((i % columns) * cell + 4, (i / columns) * cell + 4, drawn);
  }
  p.end();
  ASSERT_TRUE(sheet.save(Shot("designer_icons.png")));
  EXPECT_TRUE(KindIcon(kObjectTypeCount).isNull());
  EXPECT_TRUE(DesignerIcon("no-such-icon").isNull());
}

TEST_F(DesignerLookTest, EveryKindHasOneIconNamedAfterItsMember) {
  const struct {
    TObjectType kind;
    const char* name;
  } samples[] = {{otPanel, "panel"}, {otTabNotebook, "tabnotebook"}, {otDBGrid, "dbgrid"},
                 {otRepSubDetailBand, "repsubdetailband"}, {otColorBox, "colorbox"}, {otStandardButton, "standardbutton"}};
  for (const auto& s : samples) EXPECT_EQ(KindIconName(s.kind), s.name);
  QSet<QString> names;
  for (int kind = 0; kind < kObjectTypeCount; ++kind) {
    const QString name = KindIconName(kind);
    names.insert(name);
    EXPECT_TRUE(QFile::exists(QStringLiteral(OVARO_SOURCE_DIR "/assets/icons/kinds/") + name + ".svg")) << kind;
  }
  EXPECT_EQ(names.size(), kObjectTypeCount);
  EXPECT_TRUE(KindIconName(-1).isEmpty());
  EXPECT_TRUE(KindIconName(kObjectTypeCount).isEmpty());
  // The palette offers every kind but the tab sheet, once each.
  QSet<int> palette;
  for (const TPaletteEntry& e : PaletteEntries()) palette.insert(e.Kind);
  EXPECT_EQ(palette.size(), kObjectTypeCount - 1);
  EXPECT_FALSE(palette.contains(otTabSheet));
}

}  // namespace
}  // namespace ovaro::test
