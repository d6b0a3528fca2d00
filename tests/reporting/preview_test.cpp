// The "Report Preview" window on real widgets (offscreen): page and load cells, navigation
// at the ends, zoom, following a document that is still growing, cancelling its generator
// on close, and keeping its pages after whoever made them is gone.

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QElapsedTimer>
#include <QPointer>
#include <QProcess>
#include <QScreen>
#include <QTimer>
#include <QWidget>

#include "reporting/export_test_document.h"
#include "reporting/report_output.h"
#include "reporting/report_preview.h"
#include "support/x_server.h"

namespace ovaro {
namespace {

void Trigger(TRepPreviewForm* form, const char* text) {
  QAction* action = form->ActionNamed(QString::fromLatin1(text));
  ASSERT_NE(action, nullptr) << text;
  action->trigger();
}

// Runs the event loop until done() or the time is up.
template <typename F>
bool WaitFor(F done, int ms = 5000) {
  QElapsedTimer timer;
  timer.start();
  while (!done() && timer.elapsed() < ms) QApplication::processEvents(QEventLoop::AllEvents, 20);
  return done();
}

// Sums the non-white pixels of an image, to tell a drawn page from an empty one.
int InkPixels(const QImage& image) {
  int ink = 0;
  for (int y = 0; y < image.height(); y += 2) {
    for (int x = 0; x < image.width(); x += 2) {
      if (qGray(image.pixel(x, y)) < 128) ++ink;
    }
  }
  return ink;
}

// The preview opens maximised. On an X server without a window manager nobody acts on
// the request, so the window must take the screen's room itself: the test runs itself
// again there (the same test under xcb checks the window).
TEST(ReportPreview, OpensMaximisedEvenWithoutAWindowManager) {
  if (QGuiApplication::platformName() != QLatin1String("xcb")) {
    QPointer<TRepPreviewForm> form = ShowReportPreview(test::MakeThreePageDocument(), nullptr);
    ASSERT_TRUE(form);
    EXPECT_TRUE(form->isMaximized());
    delete form.data();

    test::TXServer x;
    if (!x.Start()) GTEST_SKIP() << "needs Xvfb";
    QProcess child;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("QT_QPA_PLATFORM", "xcb");
    env.insert("DISPLAY", x.Display());
    env.insert("ASAN_OPTIONS", "detect_leaks=0");
    child.setProcessEnvironment(env);
    child.setProcessChannelMode(QProcess::MergedChannels);
    child.start(QCoreApplication::applicationFilePath(),
                {"--gtest_filter=ReportPreview.OpensMaximisedEvenWithoutAWindowManager"});
    ASSERT_TRUE(child.waitForFinished(120000));
    const QString out = QString::fromLocal8Bit(child.readAll());
    EXPECT_EQ(child.exitCode(), 0) << out.toStdString();
    EXPECT_TRUE(out.contains("[  PASSED  ] 1 test")) << out.toStdString();
    return;
  }
  QPointer<TRepPreviewForm> form = ShowReportPreview(test::MakeThreePageDocument(), nullptr);
  ASSERT_TRUE(form);
  const QRect room = form->screen()->availableGeometry();
  EXPECT_TRUE(WaitFor([&] { return form->isVisible() && form->geometry().size() == room.size(); }))
      << form->geometry().width() << " x " << form->geometry().height() << " on " << room.width() << " x "
      << room.height();
  // The page is no thumbnail: fitted into the window it is hundreds of pixels high.
  EXPECT_GT(form->ZoomFactor() * 1123, 500);
  form->grab().save(QStringLiteral(OVARO_BINARY_DIR "/preview_without_wm.png"));
  delete form.data();
}

TEST(ReportPreview, ThreePagesShowPageOneOfThreeAndNavigationStopsAtTheEnds) {
  QPointer<TRepPreviewForm> form = ShowReportPreview(test::MakeThreePageDocument(), nullptr);
  ASSERT_TRUE(form);
  EXPECT_EQ(form->windowTitle(), QStringLiteral("Report Preview"));
  EXPECT_TRUE(form->isVisible());
  EXPECT_FALSE(form->isModal());
  EXPECT_EQ(form->PageCount, 3);
  EXPECT_EQ(form->PageCellText(), QStringLiteral("Page 1 of 3"));
  EXPECT_EQ(form->LoadCellText(), QStringLiteral("Loaded (100%)"));
  EXPECT_EQ(form->ProgressValue(), 100);

  const struct {
    const char* button;
    int page;
  } steps[] = {{"Previous page", 1}, {"First page", 1}, {"Next page", 2}, {"Next page", 3},
               {"Next page", 3},     {"Last page", 3},  {"Previous page", 2}, {"First page", 1},
               {"Last page", 3}};
  for (const auto& step : steps) {
    Trigger(form, step.button);
    EXPECT_EQ(form->CurrentPage(), step.page) << step.button;
    EXPECT_EQ(form->PageCellText(), QStringLiteral("Page %1 of 3").arg(step.page)) << step.button;
  }
  // Numbers outside the pages are ignored.
  for (int wrong : {0, -1, 4, 100}) {
    form->GoToPage(wrong);
    EXPECT_EQ(form->CurrentPage(), 3);
  }
  // A finished document is not cancelled by closing.
  const auto document = form->Document();
  Trigger(form, "Close");
  EXPECT_TRUE(WaitFor([&] { return form.isNull(); }));
  EXPECT_FALSE(document->CancelRequested);
}

TEST(ReportPreview, ZoomModesAreGroupedAndStartAtFit) {
  TRepPreviewForm form;
  form.PreviewReport(test::MakeThreePageDocument());
  // Opened maximised; a landscape window of a known size from here on.
  form.showNormal();
  form.resize(1000, 700);
  QCoreApplication::processEvents();
  ASSERT_EQ(form.size(), QSize(1000, 700));
  EXPECT_EQ(form.ZoomMode(), TRepPreviewForm::zmFit);
  EXPECT_TRUE(form.ActionNamed(QStringLiteral("Zoom to fit"))->isChecked());
  const double fit = form.ZoomFactor();
  Trigger(&form, "100%");
  EXPECT_EQ(form.ZoomMode(), TRepPreviewForm::zmFull);
  EXPECT_DOUBLE_EQ(form.ZoomFactor(), 1.0);
  EXPECT_FALSE(form.ActionNamed(QStringLiteral("Zoom to fit"))->isChecked());
  Trigger(&form, "Zoom to width");
  const double width = form.ZoomFactor();
  EXPECT_TRUE(form.ActionNamed(QStringLiteral("Zoom to width"))->isChecked());
  // A portrait page in a landscape window: fitting the height is the smaller scale.
  EXPECT_LT(fit, width);
  EXPECT_LT(fit * 1123, 700);
  // The toolbar offers no printing.
  for (QAction* action : form.findChildren<QAction*>()) EXPECT_FALSE(action->text().contains("Print"));
}

TEST(ReportPreview, FollowsAGrowingDocumentAndClosingCancelsItsGenerator) {
  auto document = std::make_shared<TPageDocument>();
  document->PageSize = QSizeF(794, 1123);
  int serial = 0;
  test::AppendFixturePage(*document, 1, 50, 3, serial);
  document->Percent = 2;
  QPointer<TRepPreviewForm> form = ShowReportPreview(document, nullptr);
  EXPECT_EQ(form->PageCellText(), QStringLiteral("Page 1 of 1"));
  EXPECT_EQ(form->LoadCellText(), QStringLiteral("Loading... (2%)"));
  EXPECT_EQ(form->ProgressValue(), 2);

  // A generator on the GUI thread that makes a page per tick and honours the cancel flag.
  QTimer generator;
  generator.setInterval(5);
  QObject::connect(&generator, &QTimer::timeout, [&] {
    if (document->CancelRequested) {
      document->Cancelled = true;
      document->Finished = true;
      generator.stop();
      return;
    }
    const int next = document->PageCount() + 1;
    test::AppendFixturePage(*document, next, 50, 3, serial);
    document->Percent = next * 2;
    if (next == 50) {
      document->Percent = 100;
      document->Finished = true;
      generator.stop();
    }
  });
  generator.start();
  ASSERT_TRUE(WaitFor([&] { return document->PageCount() >= 5; }));
  form->Refresh();
  EXPECT_GE(form->PageCount, 5);
  EXPECT_EQ(form->CurrentPage(), 1);
  EXPECT_EQ(form->LoadCellText(), QStringLiteral("Loading... (%1%)").arg(document->Percent));
  // The window's own timer keeps the page cell up with the generator.
  const int seen = document->PageCount();
  ASSERT_TRUE(WaitFor([&] { return form->PageCount > seen; }));

  form->close();
  EXPECT_TRUE(document->CancelRequested);
  ASSERT_TRUE(WaitFor([&] { return document->Finished; }));
  EXPECT_TRUE(document->Cancelled);
  EXPECT_LT(document->PageCount(), 50);
  EXPECT_TRUE(WaitFor([&] { return form.isNull(); }));
}

TEST(ReportPreview, DestroyingTheWindowWhileGeneratingAlsoCancels) {
  auto document = std::make_shared<TPageDocument>();
  {
    TRepPreviewForm form;
    form.PreviewReport(document);
    EXPECT_EQ(form.PageCellText(), QStringLiteral("Page 0 of 0"));
  }
  EXPECT_TRUE(document->CancelRequested);
}

TEST(ReportPreview, KeepsItsPagesAfterTheFormThatMadeThemIsGone) {
  QPointer<TRepPreviewForm> preview;
  {
    // The form that ran the report: it holds the document only while it lives.
    auto maker = std::make_unique<QWidget>();
    auto document = test::MakeThreePageDocument();
    maker->show();
    preview = ShowReportPreview(document, maker.get());
    document.reset();
    maker.reset();
  }
  QApplication::processEvents();
  ASSERT_TRUE(preview);
  EXPECT_EQ(preview->parent(), nullptr);
  EXPECT_EQ(preview->Document().use_count(), 1);
  EXPECT_EQ(preview->Document()->PageCount(), 3);
  preview->resize(900, 800);
  Trigger(preview, "Last page");
  QApplication::processEvents();
  const QImage shot = preview->grab().toImage();
  const QString dir = test::ScratchDir(QStringLiteral("preview"));
  ASSERT_TRUE(shot.save(dir + QStringLiteral("/preview.png")));
  EXPECT_GT(InkPixels(shot), 200);
  EXPECT_EQ(preview->PageCellText(), QStringLiteral("Page 3 of 3"));
  delete preview.data();
}

}  // namespace
}  // namespace ovaro
