// The report's memo and rich text loaded from and saved to real files through the file
// actions on an offscreen runtime form, once the report binders have registered.
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "components/kind_registry.h"
#include "kinds/core/payload.h"
#include "components/reports/rep_controls.h"
#include "components/reports/report_kinds.h"
#include "model/project_body.h"
#include "platform/rtf.h"
#include "runtime/binding_reports.h"
#include "runtime/kivo_form.h"
#include "runtime/load_save_action.h"
#include "runtime/object_factory.h"
#include "support/fixture_builder.h"
#include "support/scripted_ui.h"
#include "support/test_files.h"

namespace ovaro {
namespace {

using test::FileBytes;
using test::MakeAction;
using test::WriteFile;

// Each test builds a report with one band, TitleBand, that holds a memo, a rich text and a label.
// They are addressed by dotted paths from the form.
class LoadSaveReportsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    RegisterComponentKinds();
    // Registered after the component kinds, so the report controls have the file actions these
    // tests use.
    RegisterReportBinders();
    QApplication::setQuitOnLastWindowClosed(false);
    ResetProject(false, atNormal);
    form_ = std::make_unique<TKivoForm>();
    form_->InitForm("Reports");
    // The report sits on the form's panel, the band is a child of the report record, and the three
    // controls are children of the band.
    TKvObject* report = AddKvObject(*form_->PanelObject, otReport, 0, form_.get(), 100);
    ASSERT_NE(report, nullptr);
    report->ObjectName = "Report1";
    TKvObject* band = AddKvObject(*report, otRepBand, 0, form_.get(), 0);
    ASSERT_NE(band, nullptr);
    band->ObjectName = "TitleBand";
    int x = 0;
    // The controls go at x 100, 200 and 300, because x is advanced before each call.
    for (auto [kind, name] : {std::pair{otRepMemo, "Memo1"}, {otRepRichText, "Rich1"}, {otRepLabel, "Label1"}}) {
      TKvObject* o = AddKvObject(*band, kind, x += 100, form_.get(), 1);
      ASSERT_NE(o, nullptr) << name;
      o->ObjectName = QString::fromLatin1(name);
    }
  }

  // The form is destroyed before the project reset, so its objects go first.
  void TearDown() override {
    form_.reset();
    ResetProject(false, atNormal);
  }

  // Objects inside a report are named by their path: report, band, control.
  void Run(TCommandType command, const char* object, const char* property, const QString& fileName) {
    auto a = MakeAction(command, QString::fromLatin1(object), QStringLiteral("[Constant String]"),
                        QString::fromLatin1(property), fileName);
    DoLoadSaveFileAction(*form_, *a);
  }
  void Load(const char* object, const char* property, const QString& f) { Run(ctLoadFromFile, object, property, f); }
  void Save(const char* object, const char* property, const QString& f) { Run(ctSaveToFile, object, property, f); }

  // Casts and dereferences with no check: the path must name a report control.
  TKvRepControl& Control(const char* name) {
    return *dynamic_cast<TKvRepControl*>(form_->GetKvObjectFromName(name)->ObjectControl.get());
  }

  test::ScopedScriptedUi ui_;
  test::ScopedMode mode_{test::ScopedMode::Desktop};
  QTemporaryDir dir_;
  std::unique_ptr<TKivoForm> form_;
};

TEST_F(LoadSaveReportsTest, MemoLinesRoundTripThroughATextFile) {
  const QString in = dir_.filePath("lines.txt");
  // Mixes CR LF, a lone CR and a lone LF, with no final break. Each kind of break ends one line,
  // and a CR LF pair followed by another gives an empty line.
  WriteFile(in, "Z\xC3\xBCrich\r\n\r\nsecond line\rthird\nlast");
  Load("Report1.TitleBand.Memo1", "[Text]", in);
  TKvRepControl& memo = Control("Report1.TitleBand.Memo1");
  const QStringList lines{QString::fromUtf8("Zürich"), "", "second line", "third", "last"};
  // The stored text splits back into the five lines.
  EXPECT_EQ(SplitTextList(memo.Settings.Text), lines);
  // The printed design text joins the same lines with LF.
  EXPECT_EQ(RepControlDesignText(memo.Settings), lines.join('\n')) << "the report prints the loaded lines";

  // A folder with a dot in its name checks that the dot is not taken as the file's extension.
  ASSERT_TRUE(QDir(dir_.path()).mkpath("dotted.dir"));
  struct Case {
    const char* name;
    const char* written;
  };
  for (const Case& c : {Case{"copy", "copy.txt"}, {"copy.lst", "copy.lst"}, {"dotted.dir/plain", "dotted.dir/plain.txt"}}) {
    SCOPED_TRACE(c.name);
    Save("Report1.TitleBand.Memo1", "[Text]", dir_.filePath(c.name));
    // Each save writes UTF-8 lines ending in LF, the last one included, whatever breaks the input
    // used. ".txt" is added only when the name has no extension.
    EXPECT_EQ(FileBytes(dir_.filePath(c.written)), QByteArray("Z\xC3\xBCrich\n\nsecond line\nthird\nlast\n"));
  }
  EXPECT_TRUE(ui_.requests().empty());
}

TEST_F(LoadSaveReportsTest, RichTextRoundTripsAndPlainTextIsWrittenAsRichText) {
  const QByteArray rtf = "{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}\\f0 plain {\\b bold} end\\par}";
  const QString in = dir_.filePath("doc.rtf");
  WriteFile(in, rtf);
  Load("Report1.TitleBand.Rich1", "[RichText]", in);
  TKvRepControl& rich = Control("Report1.TitleBand.Rich1");
  // The stored rich text is the file's bytes unchanged.
  EXPECT_EQ(rich.Settings.RichText, rtf);
  EXPECT_TRUE(RepControlDesignText(rich.Settings).contains("bold"));
  Save("Report1.TitleBand.Rich1", "[RichText]", dir_.filePath("copy"));
  EXPECT_EQ(FileBytes(dir_.filePath("copy.rtf")), rtf) << "no extension: .rtf";
  Save("Report1.TitleBand.Rich1", "[RichText]", dir_.filePath("copy.doc"));
  EXPECT_EQ(FileBytes(dir_.filePath("copy.doc")), rtf) << "an extension of any kind is kept";

  const QString plain = dir_.filePath("plain.txt");
  WriteFile(plain, "just words");
  // A plain file loaded as rich text shows as its words.
  Load("Report1.TitleBand.Rich1", "[RichText]", plain);
  EXPECT_EQ(RepControlDesignText(rich.Settings), "just words");
  Save("Report1.TitleBand.Rich1", "[RichText]", dir_.filePath("plain-out"));
  // Saved under a bare name, the text goes to ".rtf" as RTF that converts back to the same words.
  const QByteArray written = FileBytes(dir_.filePath("plain-out.rtf"));
  EXPECT_TRUE(LooksLikeRtf(written));
  EXPECT_EQ(RtfToPlainText(written).trimmed(), "just words");
  EXPECT_TRUE(ui_.requests().empty());
}

TEST_F(LoadSaveReportsTest, AnUnreadableFileIsReportedOnceAndChangesNothing) {
  TKvRepControl& memo = Control("Report1.TitleBand.Memo1");
  // Known values are set first, so the checks after the failed loads show they were kept.
  memo.Settings.Text = JoinTextList({"kept"});
  TKvRepControl& rich = Control("Report1.TitleBand.Rich1");
  rich.Settings.RichText = "{\\rtf1 kept}";
  Load("Report1.TitleBand.Memo1", "[Text]", dir_.filePath("none.txt"));
  Load("Report1.TitleBand.Rich1", "[RichText]", dir_.filePath("none.rtf"));
  EXPECT_EQ(memo.Settings.Text, JoinTextList({"kept"}));
  EXPECT_EQ(rich.Settings.RichText, QByteArray("{\\rtf1 kept}"));
  const auto boxes = ui_.requests();
  // One box for each failed load, in the order of the calls.
  ASSERT_EQ(boxes.size(), 2u);
  EXPECT_TRUE(boxes[0].text.contains("none.txt"));
  EXPECT_TRUE(boxes[1].text.contains("none.rtf"));
}

TEST_F(LoadSaveReportsTest, OtherPropertiesAndKindsDoNothing) {
  const QString in = dir_.filePath("lines.txt");
  WriteFile(in, "one\ntwo\n");
  TKvRepControl& memo = Control("Report1.TitleBand.Memo1");
  const QString before = memo.Settings.Text;
  // The memo has no rich text, the rich text has no Text, and the label has no loads or saves.
  // Nothing changes and no box appears.
  Load("Report1.TitleBand.Memo1", "[RichText]", in);
  Load("Report1.TitleBand.Rich1", "[Text]", in);
  Load("Report1.TitleBand.Label1", "[Text]", in);
  EXPECT_EQ(memo.Settings.Text, before);
  // The rich text started empty and is still empty.
  EXPECT_TRUE(Control("Report1.TitleBand.Rich1").Settings.RichText.isEmpty());
  Save("Report1.TitleBand.Label1", "[Text]", dir_.filePath("label"));
  Save("Report1.TitleBand.Memo1", "[RichText]", dir_.filePath("memo"));
  EXPECT_FALSE(QFile::exists(dir_.filePath("label.txt")));
  EXPECT_FALSE(QFile::exists(dir_.filePath("memo.rtf")));
  EXPECT_TRUE(ui_.requests().empty());
}

}  // namespace
}  // namespace ovaro
