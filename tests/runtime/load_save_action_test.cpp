// Loading and saving objects through files on an offscreen runtime form: pictures kept
// as their original bytes, list and memo lines, rich text, BLOB fields of a real SQLite
// table with their two information boxes, and the names a save chooses.
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QListWidget>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTextEdit>
#include <QUuid>
#include <gtest/gtest.h>

#include "components/data_sets/db_table.h"
#include "components/display/image_ex.h"
#include "components/kind_registry.h"
#include "components/inputs/list_box.h"
#include "components/reports/report_commands.h"
#include "components/inputs/rich_text.h"
#include "components/display/simple_text.h"
#include "data/data_set.h"
#include "data/kv_db_connection.h"
#include "model/project_body.h"
#include "platform/picture.h"
#include "platform/rtf.h"
#include "platform/test_images.h"
#include "runtime/interactive_actions.h"
#include "runtime/kivo_form.h"
#include "runtime/load_save_action.h"
#include "runtime/object_factory.h"
#include "support/fixture_builder.h"
#include "support/scripted_ui.h"
#include "support/test_files.h"

// Gives GoogleTest failure messages a QString as quoted, readable text instead of its raw object
// bytes.
inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }

namespace ovaro {
namespace {

using test::FileBytes;
using test::MakeAction;
using test::WriteFile;

// Each test gets a fresh form with one object for each kind the file actions touch. It also gets a
// SQLite file reached two ways: through the project connection named Shop, which the table
// component uses, and through a private Qt connection that reads stored bytes back on its own,
// apart from the component.
class LoadSaveActionTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Registers the component classes, so AddKvObject below can create a control for each kind.
    RegisterComponentKinds();
    // Keeps the application running when the last top-level widget of a test closes.
    QApplication::setQuitOnLastWindowClosed(false);
    ResetProject(false, atNormal);
    dbFile_ = dir_.filePath("shop.db");
    {
      // The connection name is a fresh UUID, so it cannot clash with the project's connections or
      // with one left by an earlier test. The connection stays open until TearDown, and StoredBlob
      // reads through it.
      QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", checker_);
      db.setDatabaseName(dbFile_);
      ASSERT_TRUE(db.open());
      QSqlQuery q(db);
      // Row 1 starts with a short blob and row 2 with a null one, so the tests have both a filled
      // field and a null field.
      ASSERT_TRUE(q.exec("create table items (id integer primary key, name varchar(40), img blob)"))
          << q.lastError().text().toStdString();
      ASSERT_TRUE(q.exec("insert into items (id, name, img) values (1, 'one', x'00FF10'), (2, 'two', null)"));
    }
    // The project connection points at the same file. Ownership moves into DBConnections(), and
    // connection_ keeps a raw pointer so TearDown can find and erase exactly this entry.
    auto connection = std::make_unique<TKvDBConnection>();
    connection->Settings.DBConnectionName = "Shop";
    connection->Settings.DBConnectionType = dctAccess;
    connection->Settings.DBConnectionString = dbFile_;
    connection_ = connection.get();
    DBConnections().push_back(std::move(connection));
    ASSERT_TRUE(connection_->DoOpen(1));

    form_ = std::make_unique<TKivoForm>();
    form_->InitForm("Files");
    TKvObject& root = *form_->PanelObject;
    int y = 0;
    // Objects go at x 8 and y 30, 60, 90 and so on, because y is advanced before each call. The
    // names the factory gave are then replaced by the fixed ones the tests use.
    for (auto [kind, name] : {std::pair{otImage, "Image1"}, {otListBox, "ListBox1"}, {otComboBox, "ComboBox1"},
                              {otMemo, "Memo1"}, {otRichText, "Rich1"}, {otDBTable, "Table1"},
                              {otSimpleText, "Label1"}}) {
      TKvObject* o = AddKvObject(root, kind, 8, form_.get(), y += 30);
      ASSERT_NE(o, nullptr) << name;
      o->ObjectName = QString::fromLatin1(name);
    }
    // The table is bound to the Shop connection, the items table and the id index, the settings
    // are applied, and only then is it activated. The tests depend on an active dataset whose
    // current record they move with Locate.
    table_ = dynamic_cast<TKvDBTable*>(form_->GetKvObjectFromName("Table1")->ObjectControl.get());
    ASSERT_NE(table_, nullptr);
    table_->Settings.DatabaseName = "Shop";
    table_->Settings.TableName = "items";
    table_->Settings.IndexFieldNames = "id";
    table_->ApplySettings();
    ASSERT_TRUE(table_->DoActive(true, 1));
  }

  // The form goes first and takes the table with it, before the connection the table used is
  // erased from the shared list. The private connection is closed and removed last, and the
  // project reset leaves nothing behind for the next test.
  void TearDown() override {
    form_.reset();
    std::erase_if(DBConnections(), [this](const auto& c) { return c.get() == connection_; });
    QSqlDatabase::database(checker_, false).close();
    QSqlDatabase::removeDatabase(checker_);
    ResetProject(false, atNormal);
  }

  // Runs ctLoadFromFile or ctSaveToFile with the file name as a constant string.
  void Run(TCommandType command, const char* object, const char* property, const QString& fileName) {
    // Builds an action whose file name comes from a constant string, so DoLoadSaveFileAction gets
    // the file name exactly as written.
    auto a = MakeAction(command, QString::fromLatin1(object), QStringLiteral("[Constant String]"),
                        QString::fromLatin1(property), fileName);
    DoLoadSaveFileAction(*form_, *a);
  }
  void Load(const char* object, const char* property, const QString& f) { Run(ctLoadFromFile, object, property, f); }
  void Save(const char* object, const char* property, const QString& f) { Run(ctSaveToFile, object, property, f); }

  // Casts and dereferences with no check: the named object must exist and must hold a component of
  // type C.
  template <class C>
  C& Comp(const char* name) {
    return *dynamic_cast<C*>(form_->GetKvObjectFromName(name)->ObjectControl.get());
  }

  QString Read(const char* object, const char* property) {
    const auto v = form_->GetKvObjectValue(object, property);
    return v ? v->String : QStringLiteral("<none>");
  }

  QByteArray StoredBlob(int id) {
    QSqlQuery q(QSqlDatabase::database(checker_, false));
    q.prepare("select img from items where id=?");
    q.addBindValue(id);
    if (!q.exec() || !q.next()) return "<none>";
    return q.value(0).toByteArray();
  }

  // Records message boxes instead of showing them; tests read requests() to count them and check
  // their text.
  test::ScopedScriptedUi ui_;
  test::ScopedMode mode_{test::ScopedMode::Desktop};
  // Every file a test writes lives here and is removed when the fixture is destroyed.
  QTemporaryDir dir_;
  QString dbFile_;
  QString checker_ = QUuid::createUuid().toString();
  TKvDBConnection* connection_ = nullptr;
  std::unique_ptr<TKivoForm> form_;
  TKvDBTable* table_ = nullptr;
};

// An extension is added only when the last path part has none. A dot in a directory name does not
// count, a leading dot as in ".hidden" is part of the name, an empty extension adds nothing, and
// an empty name stays empty.
TEST(LoadSaveNames, DefaultExtensionOnlyForANameWithoutOne) {
  struct Case {
    const char* name;
    const char* ext;
    const char* result;
  };
  const Case cases[] = {
      {"/tmp/out", ".png", "/tmp/out.png"},   {"/tmp/out.gif", ".png", "/tmp/out.gif"},
      {"/tmp/out.data", ".txt", "/tmp/out.data"}, {"/tmp/v1.2/out", ".txt", "/tmp/v1.2/out.txt"},
      {"/tmp/.hidden", ".txt", "/tmp/.hidden.txt"}, {"relative", ".rtf", "relative.rtf"},
      {"/tmp/out", "", "/tmp/out"},           {"", ".txt", ""},
  };
  for (const Case& c : cases)
    EXPECT_EQ(WithDefaultExtension(QString::fromUtf8(c.name), QString::fromUtf8(c.ext)), c.result) << c.name;
}

// Pictures keep the bytes they were loaded from, so a saved file equals its input, and the
// extension a save adds follows the picture's class.
TEST_F(LoadSaveActionTest, PicturesSaveTheirOwnBytesUnderTheirClassExtension) {
  struct Case {
    QByteArray bytes;
    const char* className;
    const char* ext;
  };
  std::vector<Case> cases;
  // For each picture class, the extension a save adds when the name has none.
  const char* extensions[][2] = {{"TJPEGImage", ".jpg"}, {"TBitmap", ".bmp"}, {"TIcon", ".ico"},
                                 {"TPngImage", ".png"},  {"TGIFImage", ".gif"}, {"TWICImage", ".tif"}};
  // Keeps only the pictures whose class is in the table above; the metafile is added by hand
  // afterwards.
  for (const auto& p : test::DecodablePictures(8, 6))
    for (const auto& e : extensions)
      if (QLatin1String(p.className) == QLatin1String(e[0])) cases.push_back({p.bytes, p.className, e[1]});
  cases.push_back({test::MinimalEmf(), "TMetafile", ".emf"});
  // Six bitmap classes plus the metafile. The assertion stops the test if the helper yields fewer
  // matching pictures.
  ASSERT_EQ(cases.size(), 7u);
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.className);
    // Input files end in .bin, so the class shown after loading must come from the bytes and not
    // from the name.
    const QString in = dir_.filePath(QStringLiteral("in%1.bin").arg(++n));
    WriteFile(in, c.bytes);
    Load("Image1", "[Image]", in);
    const TKvPicture& shown = Comp<TKvImage>("Image1").Image()->Picture();
    EXPECT_EQ(shown.ClassName(), c.className);
    EXPECT_EQ(shown.Data(), c.bytes);
    const QString bare = dir_.filePath(QStringLiteral("out%1").arg(n));
    // A save to a name with no extension writes name plus the class extension, and writes nothing
    // under the bare name.
    Save("Image1", "[Image]", bare);
    EXPECT_EQ(FileBytes(bare + c.ext), c.bytes);
    EXPECT_FALSE(QFile::exists(bare));
    const QString named = dir_.filePath(QStringLiteral("named%1.data").arg(n));
    Save("Image1", "[Image]", named);
    EXPECT_EQ(FileBytes(named), c.bytes) << "an extension of any kind is kept";
  }
  // None of the loads or saves raised a message box.
  EXPECT_TRUE(ui_.requests().empty());
}

TEST_F(LoadSaveActionTest, AnAnimatedGifRoundTripsByteForByte) {
  // An animated image checks that the saved file is the loaded data, every frame included, and not
  // one decoded frame.
  const QByteArray gif = test::EncodePatternGif(10, 10, true);
  const QString in = dir_.filePath("anim.gif");
  WriteFile(in, gif);
  Load("Image1", "[Image]", in);
  Save("Image1", "[Image]", dir_.filePath("copy"));
  EXPECT_EQ(FileBytes(dir_.filePath("copy.gif")), gif);
}

TEST_F(LoadSaveActionTest, AnEmptyPictureWritesNoFile) {
  // Image1 was never loaded. The pattern matches both the bare name and any name with an extension
  // added.
  Save("Image1", "[Image]", dir_.filePath("nothing"));
  EXPECT_TRUE(QDir(dir_.path()).entryList({"nothing*"}).isEmpty());
}

TEST_F(LoadSaveActionTest, ListAndMemoLinesRoundTripThroughTextFiles) {
  const QByteArray crlf = "Z\xC3\xBCrich\r\n\r\nsecond line\r\nlast";  // UTF-8, CR LF, no final break
  // The empty line between the two CR LF pairs counts as a line of its own.
  const QStringList lines{QString::fromUtf8("Zürich"), "", "second line", "last"};
  struct Case {
    const char* object;
    const char* property;
  };
  // Two list kinds, each for items and for values, plus the memo text, all loaded from the same
  // file.
  const Case cases[] = {{"ListBox1", "[Items]"},  {"ListBox1", "[Values]"}, {"ComboBox1", "[Items]"},
                        {"ComboBox1", "[Values]"}, {"Memo1", "[Text]"}};
  const QString in = dir_.filePath("lines.txt");
  WriteFile(in, crlf);
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.object) + c.property);
    Load(c.object, c.property, in);
    const QString read = Read(c.object, c.property);
    // The value reads back with CR LF between lines. mid keeps the first four parts and drops the
    // empty part that a final break would leave.
    EXPECT_EQ(read.split(QStringLiteral("\r\n")).mid(0, lines.size()), lines);
    const QString out = dir_.filePath(QStringLiteral("saved%1").arg(++n));
    Save(c.object, c.property, out);
    // Each save writes UTF-8 with LF after every line, the last one included, to the name plus
    // ".txt".
    EXPECT_EQ(FileBytes(out + ".txt"), QByteArray("Z\xC3\xBCrich\n\nsecond line\nlast\n"));
  }
  // Four items, the empty line among them, so loading fills the widget as well as the stored
  // value.
  EXPECT_EQ(Comp<TKvListBox>("ListBox1").List()->count(), 4) << "the list shows the loaded items";
}

TEST_F(LoadSaveActionTest, LinesInCodePage1252AndWithAByteOrderMarkLoad) {
  const QString latin = dir_.filePath("latin.txt");
  // These bytes are not valid UTF-8; the expected text below shows them read as code page 1252.
  WriteFile(latin, "caf\xE9\nna\xEFve\n");
  Load("ListBox1", "[Items]", latin);
  // The list value ends every item with CR LF, the last one included.
  EXPECT_EQ(Read("ListBox1", "[Items]"), QString::fromUtf8("café\r\nnaïve\r\n"));
  const QString bom = dir_.filePath("bom.txt");
  // The byte order mark is dropped and does not become part of the first line. The memo keeps no
  // final break because the file has none.
  WriteFile(bom, "\xEF\xBB\xBFone\ntwo");
  Load("Memo1", "[Text]", bom);
  EXPECT_EQ(Read("Memo1", "[Text]"), "one\r\ntwo");
}

TEST_F(LoadSaveActionTest, RichTextRoundTripsThroughAFile) {
  const QByteArray rtf = "{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}\\f0 plain {\\b bold} end\\par}";
  const QString in = dir_.filePath("doc.rtf");
  WriteFile(in, rtf);
  Load("Rich1", "[RichText]", in);
  auto& rich = Comp<TKvRichText>("Rich1");
  EXPECT_TRUE(rich.Edit()->toPlainText().contains("bold"));
  Save("Rich1", "[RichText]", dir_.filePath("copy"));
  // The saved file equals the loaded RTF byte for byte, and the name with no extension gets
  // ".rtf".
  EXPECT_EQ(FileBytes(dir_.filePath("copy.rtf")), rtf);
  // A plain document is written as rich text.
  const QString plain = dir_.filePath("plain.txt");
  WriteFile(plain, "just words");
  // A file that is not RTF shows in the editor as its plain text.
  Load("Rich1", "[RichText]", plain);
  EXPECT_EQ(rich.Edit()->toPlainText(), "just words");
  Save("Rich1", "[RichText]", dir_.filePath("plain-out.rtf"));
  const QByteArray written = FileBytes(dir_.filePath("plain-out.rtf"));
  // The written file is RTF whose text converts back to the plain words. The result is trimmed
  // because the conversion may end with a line break.
  EXPECT_TRUE(LooksLikeRtf(written));
  EXPECT_EQ(RtfToPlainText(written).trimmed(), "just words");
}

TEST_F(LoadSaveActionTest, BlobFieldLoadsFromAndSavesToAFile) {
  // A small image header, then 300 zero bytes, then a tail. The whole length must survive, zero
  // bytes included, not just a recognisable picture.
  const QByteArray bytes = test::EncodePatternGif(4, 4, false) + QByteArray(300, '\0') + "tail";
  const QString in = dir_.filePath("blob.in");
  WriteFile(in, bytes);
  // A load writes into the current record, so record 1 is made current first.
  ASSERT_TRUE(table_->Table()->Locate("id", 1));
  Load("Table1", "img", in);
  // The load leaves the record in edit state without posting. The Post is needed before the
  // private connection can see the new bytes.
  EXPECT_EQ(table_->Table()->State(), dsEdit) << "the record was put into edit state";
  table_->Table()->Post();
  EXPECT_EQ(StoredBlob(1), bytes);
  Save("Table1", "img", dir_.filePath("blob-out"));
  // A field gets no extension added, unlike pictures, lists and rich text.
  EXPECT_EQ(FileBytes(dir_.filePath("blob-out")), bytes) << "a field has no default extension";
  // Record 2 holds null. Saving it still creates a file, one with no bytes.
  ASSERT_TRUE(table_->Table()->Locate("id", 2));
  Save("Table1", "img", dir_.filePath("null-out.bin"));
  EXPECT_EQ(FileBytes(dir_.filePath("null-out.bin")), QByteArray()) << "a null field writes an empty file";
  EXPECT_TRUE(ui_.requests().empty());
}

TEST_F(LoadSaveActionTest, MissingAndNonBlobFieldsSayWhy) {
  const QString in = dir_.filePath("blob.in");
  WriteFile(in, "x");
  struct Case {
    TCommandType command;
    const char* field;
    QString text;
  };
  // Each message names the field in double quotes, and load and save check the field the same way.
  const Case cases[] = {
      {ctLoadFromFile, "nope", "Field can not be found. \"nope\""},
      {ctSaveToFile, "nope", "Field can not be found. \"nope\""},
      {ctLoadFromFile, "name", "The field is not Blob field. \"name\""},
      {ctSaveToFile, "name", "The field is not Blob field. \"name\""},
  };
  for (const Case& c : cases) {
    // Clears the recorded boxes so each case sees only its own.
    ui_.ui().Clear();
    Run(c.command, "Table1", c.field, c.command == ctLoadFromFile ? in : dir_.filePath("out.bin"));
    const auto boxes = ui_.requests();
    ASSERT_EQ(boxes.size(), 1u) << c.field;
    EXPECT_EQ(boxes[0].text, c.text);
    EXPECT_EQ(boxes[0].title, "Information");
    EXPECT_EQ(boxes[0].icon, TMsgIcon::Information);
  }
  // None of the failed saves created a file.
  EXPECT_FALSE(QFile::exists(dir_.filePath("out.bin")));
  // None of the failed loads put the record into edit state.
  EXPECT_EQ(table_->Table()->State(), dsBrowse);
}

TEST_F(LoadSaveActionTest, WhatHasNoMeaningDoesNothing) {
  const QString in = dir_.filePath("lines.txt");
  WriteFile(in, "a\nb\n");
  // Memo1 gets known text first, so the final check shows that none of the requests below changed
  // it.
  Load("Memo1", "[Text]", in);
  // A file name that is no string, an unknown object, a property the kind has not, and
  // loading into a report-only direction.
  auto byNumber = MakeAction(ctSaveToFile, "Memo1", "[Constant Integer]", "[Text]", "5");
  // A file name taken from an integer constant is not used; no file named "5" appears.
  DoLoadSaveFileAction(*form_, *byNumber);
  Save("Missing", "[Text]", dir_.filePath("m"));
  Save("Memo1", "[Items]", dir_.filePath("m"));
  Save("Image1", "[Text]", dir_.filePath("m"));
  // SimpleText has no load for Text, so nothing is read.
  Load("Label1", "[Text]", in);
  // The file action ignores any command other than load or save.
  auto other = MakeAction(ctMessage, "Memo1", "[Constant String]", "[Text]", dir_.filePath("m"));
  DoLoadSaveFileAction(*form_, *other);
  // None of these requests wrote a file or raised a box; all of them are silent.
  EXPECT_EQ(QDir(dir_.path()).entryList({"m*", "5*"}), QStringList());
  EXPECT_EQ(Read("Memo1", "[Text]"), "a\r\nb");
  EXPECT_TRUE(ui_.requests().empty());
}

TEST_F(LoadSaveActionTest, AFileThatCannotBeReadOrWrittenIsReportedOnce) {
  Load("Memo1", "[Text]", dir_.filePath("none.txt"));
  Save("Memo1", "[Text]", dir_.filePath("no-such-folder/x.txt"));
  const auto boxes = ui_.requests();
  ASSERT_EQ(boxes.size(), 2u);
  EXPECT_EQ(boxes[0].title, "Error");
  // The message starts with the full file name in double quotes, followed by a comma and a space.
  EXPECT_TRUE(boxes[0].text.startsWith('"' + dir_.filePath("none.txt") + "\", ")) << boxes[0].text.toStdString();
  EXPECT_TRUE(boxes[1].text.contains("no-such-folder/x.txt"));
}

// The report's side of an export is the report's own; here a report that records what it
// was asked shows which output and file name each export name chooses.
class TRecordingReport : public TKvComponent, public TReportCommands {
 public:
  // Streaming, preview, printing and printer setup do nothing here; only exports are recorded.
  bool SaveToStream(TStream*) override { return true; }
  bool LoadFromStream(TStream*) override { return true; }
  void PreviewReport(QWidget*) override {}
  bool PrintReport(QWidget*) override { return false; }
  // Records the output and the final file name, after any default extension was added, and reports
  // success.
  bool ExportReport(TReportOutput output, const QString& fileName) override {
    exports.push_back({output, fileName});
    return true;
  }
  void PrinterSetup(QWidget*) override {}
  std::vector<std::pair<TReportOutput, QString>> exports;
};

// Each export property picks an output and a default extension. An existing extension such as
// ".log" is kept.
TEST_F(LoadSaveActionTest, ReportsExportByTheNamedFilter) {
  // The recording report replaces the component the factory made. The object joins the form's
  // panel so it can be found by name, and report stays valid because the object owns it.
  auto object = test::MakeObject(otReport, "Report1");
  auto* report = new TRecordingReport;
  object->ObjectControl.reset(report);
  form_->PanelObject->Objects.push_back(std::move(object));
  ASSERT_NE(form_->GetKvObjectFromName("Report1"), nullptr);
  struct Case {
    const char* property;
    const char* name;
    TReportOutput output;
    const char* written;
  };
  const Case cases[] = {
      {"[ExportPDF]", "/out/a", roPDF, "/out/a.pdf"},
      {"[ExportRichText]", "/out/b", roRichText, "/out/b.rtf"},
      {"[ExportExcel]", "/out/c", roExcel, "/out/c.xls"},
      {"[ExportText]", "/out/d", roText, "/out/d.txt"},
      {"[ExportText]", "/out/e.log", roText, "/out/e.log"},
  };
  for (const Case& c : cases) Save("Report1", c.property, QString::fromLatin1(c.name));
  // Reports have no row for CSV, as the lookup at the end of the next test shows, and a load with
  // an export property exports nothing. Neither call adds a record.
  Save("Report1", "[ExportCSV]", "/out/f");
  Load("Report1", "[ExportPDF]", "/out/g.pdf");
  // So exactly the five cases reached ExportReport, in order.
  ASSERT_EQ(report->exports.size(), std::size(cases));
  for (size_t i = 0; i < std::size(cases); ++i) {
    EXPECT_EQ(report->exports[i].first, cases[i].output) << cases[i].property;
    EXPECT_EQ(report->exports[i].second, cases[i].written) << cases[i].property;
  }
}

// A kind that arrives later adds its row; the newest row for a kind and name wins.
TEST_F(LoadSaveActionTest, RowsAddedLaterServeTheirKinds) {
  // Before any registration, SimpleText has no row for this property.
  EXPECT_EQ(FindLoadSaveRow(otSimpleText, "[VariableString]"), nullptr);
  // Two rows are registered for the same kind and property; the second, with the prefix "second:",
  // must be the one used.
  for (const char* prefix : {"first:", "second:"}) {
    TLoadSaveRow row;
    row.Kinds = {otSimpleText};
    row.Properties = {QStringLiteral("[VariableString]")};
    // Writes the prefix followed by the label's value as UTF-8. The prefix points at a string
    // literal, so the captured pointer outlives the loop.
    row.Save = [prefix](TKivoForm&, TKvObject& o, const QString&, const QString& f) {
      auto* label = dynamic_cast<TKvSimpleText*>(o.ObjectControl.get());
      WriteWholeFile(f, prefix + label->StringValue.toUtf8());
    };
    // The extension the action adds to a bare name.
    row.DefaultExtension = [](TKvObject&, const QString&) { return QStringLiteral(".var"); };
    RegisterLoadSaveRow(row);
  }
  Comp<TKvSimpleText>("Label1").StringValue = QStringLiteral("kept");
  Save("Label1", "[VariableString]", dir_.filePath("label"));
  EXPECT_EQ(FileBytes(dir_.filePath("label.var")), "second:kept");
  Load("Label1", "[VariableString]", dir_.filePath("label.var"));  // the row has no load
  // The row has no load, so the label keeps its value.
  EXPECT_EQ(Comp<TKvSimpleText>("Label1").StringValue, "kept");
  // A row answers only the properties it lists.
  EXPECT_EQ(FindLoadSaveRow(otSimpleText, "[VariableInteger]"), nullptr);
  // The table's row answers any field name.
  ASSERT_NE(FindLoadSaveRow(otDBTable, "any field"), nullptr);
  EXPECT_EQ(FindLoadSaveRow(otReport, "[ExportCSV]"), nullptr);
}

// A message on a field shows the value in the current record, so record 2's name gives "two".
TEST_F(LoadSaveActionTest, AMessageShowsAFieldAsItsText) {
  ASSERT_TRUE(table_->Table()->Locate("id", 2));
  DoMessageAction(*form_, *MakeAction(ctMessage, "Table1", {}, "name", {}, false, 1));
  ASSERT_EQ(ui_.requests().size(), 1u);
  EXPECT_EQ(ui_.requests()[0].text, "two");
}

}  // namespace
}  // namespace ovaro
