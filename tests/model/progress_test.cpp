#include "model/progress.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QEvent>
#include <QImage>
#include <QLabel>
#include <QPointer>
#include <QProcess>
#include <QProgressBar>
#include <QScreen>
#include <QThread>
#include <QTimer>
#include <QWindow>
#include <thread>

#include "model/progress_window.h"

namespace ovaro {
namespace {

// Installs the real window for one test and puts back whatever was installed before.
class ScopedProgressWindow {
 public:
  ScopedProgressWindow() {
    previous_ = SetProgressFactory(nullptr);
    InstallProgressWindow();
  }
  ~ScopedProgressWindow() {
    CloseProgress();
    SetProgressFactory(std::move(previous_));
  }

 private:
  TProgressFactory previous_;
};

// Counts the paint events a widget receives.
class PaintCounter : public QObject {
 public:
  int paints = 0;
  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() == QEvent::Paint) ++paints;
    return false;
  }
};

TProgressForm* CurrentForm() { return dynamic_cast<TProgressForm*>(CurrentProgress()); }

// Pixels of the bar image that differ from the empty bar: the drawn chunk.
int ChunkPixels(const QImage& empty, const QImage& now) {
  int n = 0;
  for (int y = 0; y < now.height(); ++y)
    for (int x = 0; x < now.width(); ++x)
      if (now.pixel(x, y) != empty.pixel(x, y)) ++n;
  return n;
}

TEST(ProgressWindow, ShowsCaptionLabelAndSteppedBar) {
  ScopedProgressWindow window;
  OpenProgress(QStringLiteral("Build"), 5);
  TProgressForm* form = CurrentForm();
  ASSERT_NE(form, nullptr);
  QPointer<QWidget> alive(form);

  EXPECT_TRUE(form->isVisible());
  EXPECT_FALSE(form->isModal());
  EXPECT_EQ(form->windowTitle(), QStringLiteral("Build"));
  EXPECT_EQ(form->Label1()->text(), QStringLiteral("Progress:"));
  EXPECT_TRUE(form->Label1()->isVisible());
  EXPECT_EQ(form->ProgressBar1()->minimum(), 0);
  EXPECT_EQ(form->ProgressBar1()->maximum(), 5);
  EXPECT_EQ(form->ProgressBar1()->value(), 0);

  // A title bar and nothing to click on it.
  const Qt::WindowFlags flags = form->windowFlags();
  EXPECT_TRUE(flags.testFlag(Qt::Dialog));
  EXPECT_TRUE(flags.testFlag(Qt::CustomizeWindowHint));
  EXPECT_TRUE(flags.testFlag(Qt::WindowTitleHint));
  EXPECT_FALSE(flags.testFlag(Qt::WindowCloseButtonHint));
  EXPECT_FALSE(flags.testFlag(Qt::WindowMinimizeButtonHint));
  EXPECT_FALSE(flags.testFlag(Qt::WindowMaximizeButtonHint));
  EXPECT_FALSE(flags.testFlag(Qt::WindowSystemMenuHint));
  EXPECT_FALSE(flags.testFlag(Qt::WindowContextHelpButtonHint));

  const QRect screen = form->screen()->geometry();
  EXPECT_LE(std::abs(form->geometry().center().x() - screen.center().x()), 1);
  EXPECT_LE(std::abs(form->geometry().center().y() - screen.center().y()), 1);

  const QImage empty = form->ProgressBar1()->grab().toImage();
  int previousChunk = 0;
  for (int position : {2, 3, 4}) {
    SetProgress(position);
    ASSERT_EQ(CurrentForm(), form);
    EXPECT_EQ(form->ProgressBar1()->value(), position);
    const QImage shot = form->grab().toImage();
    EXPECT_FALSE(shot.isNull());
    if (position == 4) shot.save(QDir(QStringLiteral(OVARO_BINARY_DIR)).filePath("progress_window_4of5.png"));
    // What a person sees grows with every step.
    const int chunk = ChunkPixels(empty, form->ProgressBar1()->grab().toImage());
    EXPECT_GT(chunk, previousChunk) << "position " << position;
    previousChunk = chunk;
  }

  CloseProgress();
  EXPECT_FALSE(ProgressIsOpen());
  EXPECT_TRUE(alive.isNull());
}

TEST(ProgressWindow, AnEmptyRangeShowsAnEmptyBarNotABusyOne) {
  // Saving a project without forms opens the window with maximum 0.
  ScopedProgressWindow window;
  OpenProgress(QStringLiteral("Save Project"), 0);
  TProgressForm* form = CurrentForm();
  ASSERT_NE(form, nullptr);
  QProgressBar* bar = form->ProgressBar1();
  // A bar whose minimum equals its maximum is Qt's busy indicator.
  EXPECT_LT(bar->minimum(), bar->maximum());
  EXPECT_EQ(bar->value(), bar->minimum());
  SetProgress(0);
  EXPECT_EQ(bar->value(), bar->minimum());

  // What a person sees: the same as an empty bar of any range, now and a moment later.
  QProgressBar reference;
  reference.setTextVisible(false);
  reference.setRange(0, 10);
  reference.setValue(0);
  reference.resize(bar->size());
  const QImage empty = reference.grab().toImage();
  EXPECT_EQ(ChunkPixels(empty, bar->grab().toImage()), 0);
  QThread::msleep(60);
  QCoreApplication::processEvents();
  EXPECT_EQ(ChunkPixels(empty, bar->grab().toImage()), 0);
  CloseProgress();
}

TEST(ProgressWindow, StepsRepaintAtOnceWithoutTheEventLoop) {
  ScopedProgressWindow window;
  OpenProgress(QStringLiteral("Save Project"), 10);
  TProgressForm* form = CurrentForm();
  ASSERT_NE(form, nullptr);
  ASSERT_NE(form->windowHandle(), nullptr);
  EXPECT_TRUE(form->windowHandle()->isExposed());
  PaintCounter counter;
  form->ProgressBar1()->installEventFilter(&counter);
  // No processEvents between the step and the check: a posted update() would not count.
  SetProgress(7);
  EXPECT_GE(counter.paints, 1);
  form->ProgressBar1()->removeEventFilter(&counter);
}

TEST(ProgressWindow, ShowingTheWindowRunsNoTimers) {
  ScopedProgressWindow window;
  // The program's timers (a form's timer, an autosave) must wait until the write is over.
  bool timerRan = false;
  QTimer timer;
  timer.setSingleShot(true);
  QObject::connect(&timer, &QTimer::timeout, [&] { timerRan = true; });
  timer.start(1);
  QThread::msleep(20);  // due long before the window is shown
  OpenProgress(QStringLiteral("Save Project"), 2);
  SetProgress(1);
  EXPECT_FALSE(timerRan);
  CloseProgress();
  for (int i = 0; i < 100 && !timerRan; ++i) QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
  EXPECT_TRUE(timerRan);
}

TEST(ProgressWindow, StepAndCloseWithoutWindowDoNothing) {
  ScopedProgressWindow window;
  TProgressRecorder recorder;
  ASSERT_FALSE(ProgressIsOpen());
  SetProgress(3);
  CloseProgress();
  SetProgress(1);
  EXPECT_FALSE(ProgressIsOpen());
  EXPECT_TRUE(recorder.Events().empty());
  // Top-level widgets other than the test's own: none was created.
  for (QWidget* w : QApplication::topLevelWidgets()) EXPECT_EQ(dynamic_cast<TProgressForm*>(w), nullptr);
}

TEST(ProgressWindow, RecorderSeesOpenStepsAndCloseAndStillShowsTheWindow) {
  ScopedProgressWindow window;
  TProgressRecorder recorder;
  OpenProgress(QStringLiteral("Build"), 5);
  ASSERT_NE(CurrentProgress(), nullptr);
  bool windowShown = false;
  for (QWidget* w : QApplication::topLevelWidgets())
    if (auto* f = dynamic_cast<TProgressForm*>(w)) windowShown = f->isVisible();
  EXPECT_TRUE(windowShown);
  SetProgress(2);
  SetProgress(3);
  CloseProgress();
  const auto events = recorder.Events();
  ASSERT_EQ(events.size(), 4u);
  EXPECT_EQ(events[0].kind, TProgressEvent::Open);
  EXPECT_EQ(events[0].caption, QStringLiteral("Build"));
  EXPECT_EQ(events[0].value, 5);
  EXPECT_EQ(events[1].kind, TProgressEvent::Step);
  EXPECT_EQ(events[1].value, 2);
  EXPECT_EQ(events[2].kind, TProgressEvent::Step);
  EXPECT_EQ(events[2].value, 3);
  EXPECT_EQ(events[3].kind, TProgressEvent::Close);
}

TEST(ProgressWindow, SecondOpenReplacesTheFirstWindow) {
  ScopedProgressWindow window;
  OpenProgress(QStringLiteral("First"), 3);
  QPointer<QWidget> first(CurrentForm());
  ASSERT_FALSE(first.isNull());
  OpenProgress(QStringLiteral("Second"), 4);
  EXPECT_TRUE(first.isNull());
  ASSERT_NE(CurrentForm(), nullptr);
  EXPECT_EQ(CurrentForm()->windowTitle(), QStringLiteral("Second"));
  CloseProgress();
}

TEST(ProgressWindow, OffTheGuiThreadNothingHappens) {
  ScopedProgressWindow window;
  TProgressRecorder recorder;
  bool openInWorker = true;
  std::thread worker([&] {
    OpenProgress(QStringLiteral("Save Project"), 3);
    SetProgress(1);
    openInWorker = ProgressIsOpen();
    CloseProgress();
  });
  worker.join();
  EXPECT_FALSE(openInWorker);
  EXPECT_FALSE(ProgressIsOpen());
  EXPECT_TRUE(recorder.Events().empty());

  // A window the GUI thread opened is not closed by a worker either.
  OpenProgress(QStringLiteral("Save Project"), 3);
  std::thread closer([] { CloseProgress(); });
  closer.join();
  EXPECT_TRUE(ProgressIsOpen());
  CloseProgress();
}

TEST(ProgressWindow, WithoutAWidgetApplicationNothingOpens) {
  // A web application on a server runs as a core or GUI application: no widgets at all.
  for (const char* kind : {"core", "gui"}) {
    SCOPED_TRACE(kind);
    QProcess probe;
    probe.start(QStringLiteral(OVARO_PROGRESS_PROBE), {QString::fromLatin1(kind)});
    ASSERT_TRUE(probe.waitForFinished(60000));
    EXPECT_EQ(probe.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(probe.exitCode(), 0) << probe.readAllStandardOutput().toStdString()
                                   << probe.readAllStandardError().toStdString();
  }
}

TEST(ProgressWindow, WithoutAnInstalledWindowNothingOpens) {
  const TProgressFactory previous = SetProgressFactory(nullptr);
  OpenProgress(QStringLiteral("Build"), 5);
  EXPECT_FALSE(ProgressIsOpen());
  SetProgress(2);
  CloseProgress();
  SetProgressFactory(previous);
}

}  // namespace
}  // namespace ovaro
