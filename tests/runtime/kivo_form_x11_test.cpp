// A built copy of the real program on a real X server: the title the window system
// receives is the form's caption alone, and under a real window manager (which draws a
// frame of its own size around the window) the placements land where they say.
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRect>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QThread>
#include <functional>
#include <gtest/gtest.h>

#include "runtime/kivo_form_fixture.h"
#include "support/x_server.h"

namespace ovaro {
namespace {

using test::TXServer;

constexpr int kScreenWidth = 1024;
constexpr int kScreenHeight = 768;

using test::BuiltProgram;

struct TPlacement {
  TFormPosition position = fpCenter;
  int margin = 0;
  TFormBorderStyle border = bsSizeable;
};

// A copy of the program carrying a project titled "Shop" whose first form is captioned
// "Customers" and placed as asked.
QString BuildApplication(const QString& folder, const TPlacement& placement) {
  const QString app = folder + QStringLiteral("/shop");
  EXPECT_TRUE(test::BuildApplicationCopy(app, QStringLiteral("Shop"), [&] {
    TKivoForm form;
    test::FillDesignedForm(form, QStringLiteral("Customers"), QSize(400, 300));
    form.Settings.FormPositionType = fptScreen;
    form.Settings.FormPosition = placement.position;
    form.Settings.FormPositionMargin = placement.margin;
    form.SetBorderStyle(placement.border);
    form.SetOuterSize(QSize(400, 300));
    auto record = std::make_unique<TFormData>();
    record->FormName = QStringLiteral("Form1");
    EXPECT_TRUE(SaveToFormData(form, *record));
    return record;
  }));
  return app;
}

class TRunningApp {
 public:
  TRunningApp(const QString& app, const QString& home, const QString& display) {
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    env.insert(QStringLiteral("DISPLAY"), display);
    env.remove(QStringLiteral("WAYLAND_DISPLAY"));
    env.insert(QStringLiteral("HOME"), home);
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), home + QStringLiteral("/config"));
    env.insert(QStringLiteral("ASAN_OPTIONS"), QStringLiteral("detect_leaks=0"));
    p.setProcessEnvironment(env);
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(app, {});
  }
  ~TRunningApp() {
    if (p.state() == QProcess::NotRunning) return;
    p.terminate();
    if (!p.waitForFinished(30000)) p.kill();
    p.waitForFinished(5000);
  }
  QProcess p;
};

// The window's outer rectangle: the client's place on the root window grown by the frame
// the window manager says it draws (none without one).
QRect OuterRect(const TXServer& x, const QString& windowId) {
  const QString info = x.Ask(QStringLiteral("xwininfo"), {QStringLiteral("-id"), windowId});
  auto number = [&](const char* label) {
    const QRegularExpression re(QString::fromLatin1(label) + QStringLiteral(R"(:\s+(-?\d+))"));
    const auto m = re.match(info);
    return m.hasMatch() ? m.captured(1).toInt() : -100000;
  };
  QRect client(number("Absolute upper-left X"), number("Absolute upper-left Y"), number("Width"), number("Height"));
  const QString extents = x.Ask(QStringLiteral("xprop"), {QStringLiteral("-id"), windowId, QStringLiteral("_NET_FRAME_EXTENTS")});
  const QRegularExpression re(QStringLiteral(R"(= (\d+), (\d+), (\d+), (\d+))"));
  const auto m = re.match(extents);
  if (!m.hasMatch()) return client;
  return client.adjusted(-m.captured(1).toInt(), -m.captured(3).toInt(), m.captured(2).toInt(), m.captured(4).toInt());
}

class KivoFormX11Test : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!test::HasXTools()) GTEST_SKIP() << "needs Xvfb, xprop and xwininfo";
    ASSERT_TRUE(QFile::exists(BuiltProgram())) << BuiltProgram().toStdString();
    ASSERT_TRUE(dir_.isValid());
    ASSERT_TRUE(x_.Start(kScreenWidth, kScreenHeight));
  }

  QTemporaryDir dir_;
  TXServer x_;
};

TEST_F(KivoFormX11Test, TheWindowSystemGetsTheCaptionAloneAsTitle) {
  const QString app = BuildApplication(dir_.path(), {});
  TRunningApp run(app, dir_.path(), x_.Display());
  ASSERT_TRUE(run.p.waitForStarted(10000));
  // Found by the caption, whatever follows it; judged below.
  const QString id = x_.WaitForWindow(QStringLiteral("Customers[^\"]*"), 60000);
  ASSERT_FALSE(id.isEmpty()) << run.p.readAll().toStdString();
  for (const char* property : {"_NET_WM_NAME", "WM_NAME"}) {
    const std::optional<QString> title = x_.TextProperty(id, QString::fromLatin1(property));
    ASSERT_TRUE(title.has_value()) << property;
    EXPECT_EQ(*title, QStringLiteral("Customers")) << property;
  }
}

TEST_F(KivoFormX11Test, PlacementsUnderAWindowManagerUseItsRealFrame) {
  if (!x_.StartWindowManager()) GTEST_SKIP() << "needs openbox";
  struct Case {
    const char* what;
    TPlacement placement;
    // The outer rectangle expected, from the outer size the window has.
    std::function<QRect(QSize)> expected;
  };
  const Case cases[] = {
      {"right bottom corner", {fpRightBottomCorner, 0},
       [](QSize s) { return QRect(QPoint(kScreenWidth - s.width(), kScreenHeight - s.height()), s); }},
      {"centred", {fpCenter, 0},
       [](QSize s) {
         return QRect(QPoint((kScreenWidth - s.width()) / 2, (kScreenHeight - s.height()) / 2), s);
       }},
      {"right, full height less the margins", {fpRight, 10},
       [](QSize s) { return QRect(kScreenWidth - s.width() - 10, 10, s.width(), kScreenHeight - 20); }},
      {"bottom of a fixed dialog frame", {fpBottomCenter, 5, bsDialog},
       [](QSize s) { return QRect(QPoint((kScreenWidth - s.width()) / 2, kScreenHeight - s.height() - 5), s); }},
  };
  int index = 0;
  for (const Case& c : cases) {
    const QString folder = dir_.filePath(QString::number(index++));
    ASSERT_TRUE(QDir().mkpath(folder));
    const QString app = BuildApplication(folder, c.placement);
    TRunningApp run(app, folder, x_.Display());
    ASSERT_TRUE(run.p.waitForStarted(10000)) << c.what;
    const QString id = x_.WaitForWindow(QStringLiteral("Customers[^\"]*"), 60000);
    ASSERT_FALSE(id.isEmpty()) << c.what << run.p.readAll().toStdString();
    // The window manager frames the window after it is mapped; the placement follows.
    QRect outer, want;
    for (int waited = 0; waited < 30000; waited += 100) {
      outer = OuterRect(x_, id);
      want = c.expected(outer.size());
      if (outer == want) break;
      QThread::msleep(100);
    }
    EXPECT_EQ(outer, want) << c.what;
    // A real frame, not the table's: the test judges something.
    const QString extents = x_.Ask(QStringLiteral("xprop"), {QStringLiteral("-id"), id, QStringLiteral("_NET_FRAME_EXTENTS")});
    EXPECT_TRUE(extents.contains(QStringLiteral(" = "))) << c.what << extents.toStdString();
    run.p.terminate();
    EXPECT_TRUE(run.p.waitForFinished(30000)) << c.what;
  }
}

}  // namespace
}  // namespace ovaro
