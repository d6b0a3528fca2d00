// Saving from the main window under faults: a device that fails at any byte, and a
// rename that fails after everything was written. The project file stays byte-identical,
// the project stays unsaved, and the next save works.
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "designer/project_tree.h"
#include "designer_fixture.h"
#include "model/form_stream.h"
#include "model/project_file.h"
#include "runtime/kivo_form.h"
#include "support/failing_device.h"
#include "support/test_files.h"

namespace ovaro::test {
namespace {

// Passes everything through to the temporary file; once the writer lets go of it (just
// before the rename) the temporary file disappears, so the rename has nothing to move.
class VanishingTempDevice : public FailingDevice {
 public:
  VanishingTempDevice(QIODevice* inner, QString folder) : FailingDevice(inner, -1), folder_(std::move(folder)) {}
  ~VanishingTempDevice() override {
    for (const QString& name : QDir(folder_).entryList(QDir::Files | QDir::Hidden))
      if (name.startsWith(QLatin1Char('.'))) QFile::remove(folder_ + QLatin1Char('/') + name);
  }

 private:
  QString folder_;
};

class SaveFaultsTest : public DesignerTest {
 protected:
  void TearDown() override {
    SetSaveDeviceHook(nullptr);
    DesignerTest::TearDown();
  }
  // The files of the folder, hidden ones included (a leftover temporary file shows).
  QStringList Files() const { return QDir(dir_.path()).entryList(QDir::Files | QDir::Hidden); }
};

// After the project was saved with its edit and opened again, the edit is there.
void ExpectSavedEdit(TMainForm& w, const QString& file, const QString& caption) {
  w.OpenProject(file);
  EXPECT_EQ(w.DesignForm()->Caption(), caption);
  EXPECT_FALSE(w.ProjectEditChanged());
}

TEST_F(SaveFaultsTest, ASaveFailingAtEveryBytePositionLeavesTheFileAndTheProjectUnsaved) {
  const QString file = Path("a.ovprj");
  WriteDesignerProject(file, {2});
  const QByteArray before = FileBytes(file);
  TMainForm& w = StartDesigner(file);
  EditLoadedForm("Pending edit");

  // How many bytes a whole save pushes through the device, measured on another file
  // once the edit is stored as the save stores it.
  ASSERT_TRUE(SaveToFormData(*w.DesignForm(), *KivoProject().Forms[0]));
  int64_t total = 0;
  {
    struct Counting : FailingDevice {
      Counting(QIODevice* f, int64_t* sink) : FailingDevice(f, -1), sink_(sink) {}
      ~Counting() override { *sink_ = written; }
      int64_t* sink_;
    };
    SetSaveDeviceHook(
        [&total](QIODevice* f) { return std::unique_ptr<QIODevice>(std::make_unique<Counting>(f, &total)); });
    const QString probe = Path("probe.ovprj");
    ASSERT_TRUE(SaveProjectCopy(probe, file));
    SetSaveDeviceHook(nullptr);
    ASSERT_TRUE(QFile::remove(probe));
  }
  ASSERT_GT(total, before.size() / 2);

  for (int64_t k = 0; k < total; ++k) {
    SCOPED_TRACE(testing::Message() << "fails after " << k << " of " << total << " bytes");
    ui_.ui().Clear();
    SetSaveDeviceHook([k](QIODevice* f) { return std::unique_ptr<QIODevice>(std::make_unique<FailingDevice>(f, k)); });
    w.Save1Click();
    SetSaveDeviceHook(nullptr);
    ASSERT_EQ(FileBytes(file), before);
    ASSERT_TRUE(w.ProjectEditChanged());
    ASSERT_EQ(TProjectTree::ImageIndex(FormNode(0)), tiFormChanged);
    const auto boxes = ui_.requests();
    ASSERT_EQ(boxes.size(), 1u);
    ASSERT_EQ(boxes[0].title, "Error");
    ASSERT_TRUE(boxes[0].text.contains("No space left on device")) << boxes[0].text.toStdString();
    ASSERT_EQ(Files(), QStringList{"a.ovprj"});
  }

  ui_.ui().Clear();
  w.Save1Click();
  EXPECT_TRUE(ui_.requests().empty());
  EXPECT_FALSE(w.ProjectEditChanged());
  EXPECT_NE(FileBytes(file), before);
  ExpectSavedEdit(w, file, "Pending edit");
}

TEST_F(SaveFaultsTest, AFailedRenameLeavesTheFileAndTheProjectUnsaved) {
  const QString file = Path("a.ovprj");
  WriteDesignerProject(file);
  const QByteArray before = FileBytes(file);
  TMainForm& w = StartDesigner(file);
  ASSERT_TRUE(w.SelectNode(FormNode(2)));
  EditLoadedForm("Third, edited");
  w.SetProjectChanged(true);

  const QString folder = dir_.path();
  SetSaveDeviceHook([folder](QIODevice* f) {
    return std::unique_ptr<QIODevice>(std::make_unique<VanishingTempDevice>(f, folder));
  });
  w.Save1Click();
  SetSaveDeviceHook(nullptr);
  EXPECT_EQ(FileBytes(file), before);
  EXPECT_TRUE(w.ProjectChanged());
  EXPECT_TRUE(w.ProjectEditChanged());
  EXPECT_EQ(TProjectTree::ImageIndex(w.TreeView1()->Root()), tiProjectChanged);
  EXPECT_EQ(Files(), QStringList{"a.ovprj"});
  ASSERT_EQ(ui_.requests().size(), 1u);
  EXPECT_TRUE(ui_.requests()[0].text.endsWith("/104).")) << ui_.requests()[0].text.toStdString();
  // The records still point into the old file: every form still loads from it.
  ASSERT_TRUE(w.SelectNode(FormNode(1)));
  EXPECT_EQ(w.DesignForm()->Caption(), "Caption 2");

  ui_.ui().Clear();
  w.Save1Click();
  EXPECT_TRUE(ui_.requests().empty());
  EXPECT_FALSE(w.ProjectEditChanged());
  ASSERT_TRUE(w.SelectNode(FormNode(2)));
  EXPECT_EQ(w.DesignForm()->Caption(), "Third, edited");
  EXPECT_EQ(Files(), QStringList{"a.ovprj"});
}

}  // namespace
}  // namespace ovaro::test
