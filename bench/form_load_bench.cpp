// Loading and showing a form of 500 controls of mixed kinds (buttons, labels, edits,
// check boxes, combo and list boxes with items, memos, spin edits, and panels holding
// some of them) from its stored form stream, beside Qt's own .ui loader building the
// same widgets from an equivalent .ui document held in memory. Both are shown offscreen
// and get one pass of the event loop; both are destroyed inside the timing.
//
// Each benchmark reports the process's peak resident size (getrusage ru_maxrss) after
// it ran; run one benchmark per process (--benchmark_filter) for its own peak.
// --phases times both loaders in turns, phase by phase in thread CPU time, instead of
// running the benchmarks; --ratios prints only the ratios of the totals (wall and CPU)
// and the widget counts; --widgets lists how many widgets of each class both trees hold.
#include <sys/resource.h>

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QBuffer>
#include <QElapsedTimer>
#include <QProcess>
#include <QUiLoader>
#include <QXmlStreamWriter>
#include <algorithm>
#include <cstdio>
#include <ctime>
#include <cstring>
#include <functional>
#include <iterator>
#include <map>
#include <memory>

#include "bench_ratio.h"
#include "components/inputs/check_box.h"
#include "components/inputs/combo_box.h"
#include "components/containers/containers.h"
#include "components/inputs/edit.h"
#include "components/kind_registry.h"
#include "components/inputs/list_box.h"
#include "components/inputs/memo.h"
#include "components/display/simple_text.h"
#include "components/inputs/spin_edit.h"
#include "components/display/standard_button.h"
#include "model/project_body.h"
#include "platform/process_state.h"
#include "platform/ui_services.h"
#include "runtime/kivo_form.h"
#include "runtime/object_factory.h"
#include "support/fixture_builder.h"
#include "support/payload_change.h"

namespace ovaro {
namespace {

// 25 panels of 9 controls each, then 225 controls straight on the form: 500 in all.
constexpr int kPanels = 25;
// Panel children sit in a 3 by 3 grid of cells. The loose controls use a 15 by 15 grid below the
// panels, so kLoose must stay 225 for MakeSpec's client height to fit them.
constexpr int kPerPanel = 9;
constexpr int kLoose = 225;
// Each cell is 100 by 40, and Cell insets the control by 2 pixels on every side. A panel is three
// cells plus 4 pixels each way, which gives 304 by 124.
constexpr int kCellW = 100, kCellH = 40;
constexpr int kPanelW = 3 * kCellW + 4, kPanelH = 3 * kCellH + 4;

// The order here must match kClasses in WriteUiControl, because both are indexed by the same
// position to pair a kind with its Qt class.
const TObjectType kKinds[] = {otStandardButton, otSimpleText, otEdit,   otCheckBox,
                              otComboBox,       otListBox,    otMemo,   otSpinEdit};
constexpr int kKindCount = int(std::size(kKinds));

// One control as both loaders describe it.
struct TControlPlan {
  TObjectType kind;
  QRect at;  // in its parent
  QString text;
  QStringList items;
  // Set to n % 100. It decides whether a check box is checked (even values) and gives a spin edit
  // its value.
  int value = 0;
};

// The kind cycles through the eight kinds by n. For n = 12, 12 % 8 is 4, which gives a combo box
// with text "Item 12", the five items "Choice 12.0" to "Choice 12.4", and value 12. Memos get two
// lines joined by a plain newline.
TControlPlan Plan(int n, QRect at) {
  TControlPlan c{kKinds[n % kKindCount], at, QStringLiteral("Item %1").arg(n), {}, n % 100};
  if (c.kind == otComboBox || c.kind == otListBox)
    for (int i = 0; i < 5; ++i) c.items.append(QStringLiteral("Choice %1.%2").arg(n).arg(i));
  if (c.kind == otMemo) c.text = QStringLiteral("Line one of %1\nLine two").arg(n);
  return c;
}

QRect Cell(int column, int row, int x0, int y0) {
  // For column 2 and row 1 at origin (0, 0), this gives the rectangle (202, 42, 96, 36).
  return QRect(x0 + column * kCellW + 2, y0 + row * kCellH + 2, kCellW - 4, kCellH - 4);
}

struct TPanelPlan {
  QRect at;
  std::vector<TControlPlan> children;
};

struct TFormPlan {
  std::vector<TPanelPlan> panels;
  std::vector<TControlPlan> loose;
  QSize client;
};

// Builds one description that both loaders are fed from, so they create the same controls at the
// same places. The counter n runs on from the panel children into the loose controls, so kinds and
// names keep cycling across the whole form.
TFormPlan MakeSpec() {
  TFormPlan plan;
  int n = 0;
  for (int p = 0; p < kPanels; ++p) {
    // Panels form a 5 by 5 grid with a 4 pixel gap. Panel 7 is column 2 and row 1, so it sits at
    // (620, 132).
    TPanelPlan panel{QRect((p % 5) * (kPanelW + 4) + 4, (p / 5) * (kPanelH + 4) + 4, kPanelW, kPanelH), {}};
    for (int i = 0; i < kPerPanel; ++i) panel.children.push_back(Plan(n++, Cell(i % 3, i / 3, 0, 0)));
    plan.panels.push_back(panel);
  }
  // Five panel rows of 128 pixels plus 8 put the loose grid at y = 648. The client area then comes
  // to 1508 by 1252.
  const int y0 = 5 * (kPanelH + 4) + 8;
  for (int i = 0; i < kLoose; ++i) plan.loose.push_back(Plan(n++, Cell(i % 15, i / 15, 4, y0)));
  plan.client = QSize(15 * kCellW + 8, y0 + 15 * kCellH + 4);
  return plan;
}

// --- our form stream -------------------------------------------------------------------

bool FillControl(TKvObject& o, const TControlPlan& c) {
  // Each kind's stored settings are changed through test::ChangeStoredSettings. A kind outside
  // kKinds returns false, which makes OurFormStream abort.
  switch (c.kind) {
    case otStandardButton:
      return test::ChangeStoredSettings<TKvStandardButton>(o, [&](auto& s) { s.Caption = c.text; });
    case otSimpleText:
      return test::ChangeStoredSettings<TKvSimpleText>(o, [&](auto& s) { s.Caption = c.text; });
    case otEdit:
      return test::ChangeStoredSettings<TKvEdit>(o, [&](auto& s) { s.Text = c.text; });
    case otCheckBox:
      return test::ChangeStoredSettings<TKvCheckBox>(o, [&](auto& s) {
        s.Caption = c.text;
        s.Checked = c.value % 2 == 0;
        // Checked and State are set together so that the two stored fields agree.
        s.State = s.Checked ? cbChecked : cbUnchecked;
      });
    case otComboBox:
      return test::ChangeStoredSettings<TKvComboBox>(o, [&](auto& s) {
        s.Lists.Items = c.items;
        s.ItemIndex = 0;
      });
    case otListBox:
      return test::ChangeStoredSettings<TKvListBox>(o, [&](auto& s) { s.Lists.Items = c.items; });
    case otMemo:
      return test::ChangeStoredSettings<TKvMemo>(o, [&](auto& s) {
        // The stored memo text gets CR LF line breaks, while the .ui document keeps the plain
        // newline.
        s.Text = QString(c.text).replace(QLatin1Char('\n'), QStringLiteral("\r\n"));
      });
    case otSpinEdit:
      return test::ChangeStoredSettings<TKvSpinEdit>(o, [&](auto& s) {
        // The maximum is raised to 1000, as the .ui document does for its spin box, before the
        // value and its text are set.
        s.MaxValue = 1000;
        s.Value = c.value;
        s.Text = QString::number(c.value);
      });
    default:
      return false;
  }
}

TKvObject* Place(TKvObject& parent, TKivoForm& form, TObjectType kind, const QRect& at) {
  // AddKvObject's arguments are passed in the order it takes them: x, then the form, then y. A
  // null result is passed on to the caller, and OurFormStream aborts on it.
  TKvObject* added = AddKvObject(parent, kind, at.x(), &form, at.y());
  if (!added) return nullptr;
  // Only widget components get their live geometry set. The Left, Top, Width and Height fields are
  // stored for every object, so the stream carries the rectangle either way.
  if (auto* component = dynamic_cast<TKvWidgetComponent*>(added->ObjectControl.get()))
    component->Widget()->setGeometry(at);
  added->Left = at.x();
  added->Top = at.y();
  added->Width = at.width();
  added->Height = at.height();
  return added;
}

// Designs a form in memory and serialises it. Panels are added to the form's root PanelObject and
// their children to each panel. Any failed placement or fill aborts, which in the child process
// means no stream is handed over.
QByteArray OurFormStream(const TFormPlan& plan) {
  TKivoForm designed;
  designed.InitForm(QStringLiteral("Five hundred"));
  designed.SetOuterSize(plan.client + QSize(16, 40));
  TKvObject& root = *designed.PanelObject;
  auto add = [&](TKvObject& parent, const TControlPlan& c) {
    TKvObject* o = Place(parent, designed, c.kind, c.at);
    if (!o || !FillControl(*o, c)) std::abort();
  };
  for (const TPanelPlan& p : plan.panels) {
    TKvObject* panel = Place(root, designed, otPanel, p.at);
    if (!panel) std::abort();
    for (const TControlPlan& c : p.children) add(*panel, c);
  }
  for (const TControlPlan& c : plan.loose) add(root, c);
  return test::FormStreamBytes(designed.Settings, root);
}

// --- the equivalent .ui document -------------------------------------------------------

void WriteGeometry(QXmlStreamWriter& x, const QRect& r) {
  // Writes <property name="geometry"><rect> holding x, y, width and height </rect></property>. The
  // two end calls close the rect and then the property.
  x.writeStartElement("property");
  x.writeAttribute("name", "geometry");
  x.writeStartElement("rect");
  x.writeTextElement("x", QString::number(r.x()));
  x.writeTextElement("y", QString::number(r.y()));
  x.writeTextElement("width", QString::number(r.width()));
  x.writeTextElement("height", QString::number(r.height()));
  x.writeEndElement();
  x.writeEndElement();
}

// The type names the element that holds the value, such as string, bool, number or enum, so one
// call writes <property name="..."><type>value</type></property>.
void WriteProperty(QXmlStreamWriter& x, const char* name, const char* type, const QString& value) {
  x.writeStartElement("property");
  x.writeAttribute("name", name);
  x.writeTextElement(type, value);
  x.writeEndElement();
}

// Each entry becomes an <item> with a text property. That is how a combo box or list widget
// receives its items from the .ui document.
void WriteItems(QXmlStreamWriter& x, const QStringList& items) {
  for (const QString& item : items) {
    x.writeStartElement("item");
    WriteProperty(x, "text", "string", item);
    x.writeEndElement();
  }
}

// Widgets are named w0, w1 and so on from n, so every name is unique.
void WriteUiControl(QXmlStreamWriter& x, const TControlPlan& c, int n) {
  static const char* const kClasses[] = {"QPushButton", "QLabel",      "QLineEdit",      "QCheckBox",
                                         "QComboBox",   "QListWidget", "QPlainTextEdit", "QSpinBox"};
  // c.kind must be one of kKinds. The position found here also selects the Qt class in kClasses.
  int k = 0;
  while (kKinds[k] != c.kind) ++k;
  x.writeStartElement("widget");
  x.writeAttribute("class", kClasses[k]);
  x.writeAttribute("name", QStringLiteral("w%1").arg(n));
  WriteGeometry(x, c.at);
  switch (c.kind) {
    case otStandardButton:
    case otSimpleText:
    case otEdit:
      WriteProperty(x, "text", "string", c.text);
      break;
    case otCheckBox:
      WriteProperty(x, "text", "string", c.text);
      // The same even-value rule as FillControl keeps the check states equal in both trees.
      WriteProperty(x, "checked", "bool", c.value % 2 == 0 ? "true" : "false");
      break;
    case otComboBox:
    case otListBox:
      WriteItems(x, c.items);
      break;
    case otMemo:
      WriteProperty(x, "plainText", "string", c.text);
      break;
    case otSpinEdit:
      WriteProperty(x, "maximum", "number", "1000");
      WriteProperty(x, "value", "number", QString::number(c.value));
      break;
    default:
      break;
  }
  x.writeEndElement();
}

// Both the root QWidget and the class element are named Form, and the root's geometry is the
// client size at the origin. Panels become raised QFrame panels that contain their child widgets.
QByteArray UiDocument(const TFormPlan& plan) {
  QByteArray out;
  QXmlStreamWriter x(&out);
  x.writeStartDocument();
  x.writeStartElement("ui");
  x.writeAttribute("version", "4.0");
  x.writeTextElement("class", "Form");
  x.writeStartElement("widget");
  x.writeAttribute("class", "QWidget");
  x.writeAttribute("name", "Form");
  WriteGeometry(x, QRect(QPoint(0, 0), plan.client));
  WriteProperty(x, "windowTitle", "string", "Five hundred");
  int n = 0;
  for (const TPanelPlan& p : plan.panels) {
    x.writeStartElement("widget");
    x.writeAttribute("class", "QFrame");
    // Panels take their names from the control counter before their children advance it, so the
    // second panel is named panel9. All names still differ.
    x.writeAttribute("name", QStringLiteral("panel%1").arg(n));
    WriteGeometry(x, p.at);
    WriteProperty(x, "frameShape", "enum", "QFrame::Panel");
    WriteProperty(x, "frameShadow", "enum", "QFrame::Raised");
    for (const TControlPlan& c : p.children) WriteUiControl(x, c, n++);
    x.writeEndElement();
  }
  for (const TControlPlan& c : plan.loose) WriteUiControl(x, c, n++);
  // The first end call closes the root widget and the second closes ui.
  x.writeEndElement();
  x.writeEndElement();
  x.writeEndDocument();
  return out;
}

// --- the benchmarks --------------------------------------------------------------------

constexpr const char* kWriteStreamArg = "--write-stream";

// Designing the form takes about the memory showing it does, so a child process does
// it and hands the stream over: the peak this process reports is the load's own.
QByteArray StreamFromChild() {
  // The stream is read from standard output only. Keeping the channels separate stops anything the
  // child prints on stderr from mixing into the bytes.
  QProcess child;
  child.setProcessChannelMode(QProcess::SeparateChannels);
  child.start(QCoreApplication::applicationFilePath(), {QString::fromLatin1(kWriteStreamArg)});
  // The call waits with no time limit, and a child that fails or exits with a nonzero code aborts
  // this process.
  if (!child.waitForFinished(-1) || child.exitCode() != 0) std::abort();
  return child.readAllStandardOutput();
}

// Both members are built when Inputs() is first called, not at program start. The child process
// therefore starts only when a benchmark or a phase run first needs the inputs, and it starts once
// per process.
struct TInputs {
  QByteArray stream = StreamFromChild();
  QByteArray ui = UiDocument(MakeSpec());
};

// The child handles --write-stream in main before Inputs() could be reached, so it never starts a
// child of its own.
TInputs& Inputs() {
  static TInputs inputs;
  return inputs;
}

using bench::Median;
using bench::PeakRssMb;
using bench::ThreadCpuMs;

// findChildren searches the whole tree, so this counts every descendant widget, panels and their
// contents included, but not the form itself.
int CountWidgets(const QWidget& w) { return int(w.findChildren<QWidget*>().size()); }

// ru_maxrss is a high-water mark, so rss_growth_mb is how far the peak rose during the benchmark,
// not the memory still held at the end.
void Report(benchmark::State& state, double rssBefore, int64_t bytes, int widgets) {
  state.counters["peak_rss_mb"] = PeakRssMb();
  state.counters["rss_growth_mb"] = PeakRssMb() - rssBefore;
  state.counters["input_kb"] = double(bytes) / 1024.0;
  state.counters["widgets"] = widgets;
}

void BM_LoadAndShowOurForm(benchmark::State& state) {
  const QByteArray& bytes = Inputs().stream;
  const double rss = PeakRssMb();
  int widgets = 0;
  for (auto _ : state) {
    // A new form is created on each iteration, and reset() at the end of the iteration destroys
    // it, so loading, showing, one event pass and destruction all fall inside the timing.
    auto form = std::make_unique<TKivoForm>();
    form->FadeStepDelayMs = 0;
    TMemoryStream stream(bytes);
    if (!form->LoadFromStream(&stream, false)) state.SkipWithError("load failed");
    form->show();
    QCoreApplication::processEvents();
    // Only the count from the last iteration reaches Report.
    widgets = CountWidgets(*form);
    form.reset();
  }
  Report(state, rss, bytes.size(), widgets);
}
BENCHMARK(BM_LoadAndShowOurForm)->Unit(benchmark::kMillisecond);

void BM_LoadAndShowUiFile(benchmark::State& state) {
  const QByteArray& document = Inputs().ui;
  const double rss = PeakRssMb();
  // One loader is reused for every iteration. A new buffer is made each time because the loader
  // reads it through to its end.
  QUiLoader loader;
  int widgets = 0;
  for (auto _ : state) {
    QBuffer buffer;
    buffer.setData(document);
    buffer.open(QIODevice::ReadOnly);
    // The unique_ptr goes out of scope at the end of each iteration, so the .ui tree is also
    // destroyed inside the timing.
    std::unique_ptr<QWidget> form(loader.load(&buffer));
    if (!form) {
      state.SkipWithError("ui load failed");
      break;
    }
    form->show();
    QCoreApplication::processEvents();
    widgets = CountWidgets(*form);
  }
  Report(state, rss, document.size(), widgets);
}
BENCHMARK(BM_LoadAndShowUiFile)->Unit(benchmark::kMillisecond);

// Holds one measured run: four CPU phase times, the wall time of the whole run, and the widget
// count.
struct TPhases {
  std::vector<double> cpu;  // load, show, one pass of events, free
  double wallMs = 0;
  int widgets = 0;
};

// Load, show, one pass of events and free, each in milliseconds of this thread's CPU
// time (other processes on a busy machine do not count), and the wall time of it all.
TPhases TimePhases(const std::function<std::unique_ptr<QWidget>()>& load) {
  QElapsedTimer wall;
  wall.start();
  std::vector<double> marks{ThreadCpuMs()};
  std::unique_ptr<QWidget> form = load();
  if (!form) std::abort();
  marks.push_back(ThreadCpuMs());
  form->show();
  marks.push_back(ThreadCpuMs());
  QCoreApplication::processEvents();
  marks.push_back(ThreadCpuMs());
  TPhases out;
  out.widgets = CountWidgets(*form);
  form.reset();
  marks.push_back(ThreadCpuMs());
  out.wallMs = double(wall.nsecsElapsed()) / 1e6;
  for (size_t i = 1; i < marks.size(); ++i) out.cpu.push_back(marks[i] - marks[i - 1]);
  return out;
}

// Both loaders in turns, phase by phase, with the median totals and their ratio.
void PrintPhases(bool ratiosOnly) {
  QUiLoader loader;
  auto ours = [] {
    auto form = std::make_unique<TKivoForm>();
    form->FadeStepDelayMs = 0;
    TMemoryStream stream(Inputs().stream);
    if (!form->LoadFromStream(&stream, false)) std::abort();
    return std::unique_ptr<QWidget>(std::move(form));
  };
  // The loader is captured by reference and outlives every round. A null load makes TimePhases
  // abort.
  auto theirs = [&loader] {
    QBuffer buffer;
    buffer.setData(Inputs().ui);
    buffer.open(QIODevice::ReadOnly);
    return std::unique_ptr<QWidget>(loader.load(&buffer));
  };
  std::vector<double> oursTotal, theirsTotal, oursWall, theirsWall;
  int oursWidgets = 0, theirsWidgets = 0;
  // Each of the 9 rounds runs the stream loader first and then the .ui loader, so both meet the
  // same machine conditions. The median of 9 totals is the fifth smallest.
  for (int round = 0; round < 9; ++round) {
    for (int which = 0; which < 2; ++which) {
      const TPhases t = which == 0 ? TimePhases(ours) : TimePhases(theirs);
      const std::vector<double>& p = t.cpu;
      const double total = p[0] + p[1] + p[2] + p[3];
      (which == 0 ? oursTotal : theirsTotal).push_back(total);
      (which == 0 ? oursWall : theirsWall).push_back(t.wallMs);
      (which == 0 ? oursWidgets : theirsWidgets) = t.widgets;
      if (!ratiosOnly)
        std::printf("%-9s load %7.2f  show %6.2f  events %6.2f  free %6.2f  total %7.2f ms CPU\n",
                    which == 0 ? "stream" : ".ui file", p[0], p[1], p[2], p[3], total);
    }
  }
  const double a = Median(oursTotal), b = Median(theirsTotal);
  if (!ratiosOnly) std::printf("median total: stream %.2f ms, .ui file %.2f ms, ratio %.2f\n", a, b, a / b);
  const std::string what = "load and show a 500-control form";
  const std::string reference = "QUiLoader on the equivalent .ui";
  bench::PrintRatio(what + " (wall)", reference, Median(oursWall), Median(theirsWall), "ms", "<= 1.0x");
  bench::PrintRatio(what + " (CPU)", reference, a, b, "ms", "<= 1.0x");
  // Widget counts go through PrintRatio with an empty unit, so the ratio compares the two tree
  // sizes.
  bench::PrintRatio(what + ": widgets", reference, oursWidgets, theirsWidgets, "", "no more than the .ui");
}

// The widget classes of both trees, with their counts side by side.
void PrintWidgetClasses() {
  TKivoForm form;
  form.FadeStepDelayMs = 0;
  TMemoryStream stream(Inputs().stream);
  if (!form.LoadFromStream(&stream, false)) std::abort();
  QUiLoader loader;
  QBuffer buffer;
  buffer.setData(Inputs().ui);
  buffer.open(QIODevice::ReadOnly);
  std::unique_ptr<QWidget> ui(loader.load(&buffer));
  if (!ui) std::abort();
  // The map keeps class names in sorted order. A class found in only one tree shows 0 in the other
  // column.
  std::map<std::string, std::pair<int, int>> counts;
  for (const QWidget* w : form.findChildren<QWidget*>()) ++counts[w->metaObject()->className()].first;
  for (const QWidget* w : ui->findChildren<QWidget*>()) ++counts[w->metaObject()->className()].second;
  std::printf("%-32s %8s %8s\n", "class", "stream", ".ui file");
  for (const auto& [name, n] : counts) std::printf("%-32s %8d %8d\n", name.c_str(), n.first, n.second);
}

}  // namespace
}  // namespace ovaro

int main(int argc, char** argv) {
  // The offscreen platform is forced before QApplication is built, so every form is shown without
  // a display.
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  // This keeps the closing of the last shown form from making the application quit.
  QApplication::setQuitOnLastWindowClosed(false);
  // The setup is done before any argument is examined, so the child that writes the stream and the
  // parent that loads it run with the same component kinds and project state.
  ovaro::SetUiServices(std::make_unique<ovaro::SilentUiServices>());
  ovaro::ProcessState().designerMode = false;
  ovaro::RegisterComponentKinds();
  ovaro::ResetProject(false, ovaro::atNormal);
  // The first recognised flag decides the mode. Google Benchmark sees the arguments only when none
  // of these flags is present.
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--phases") == 0 || std::strcmp(argv[i], "--ratios") == 0) {
      ovaro::PrintPhases(std::strcmp(argv[i], "--ratios") == 0);
      return 0;
    }
    if (std::strcmp(argv[i], "--widgets") == 0) {
      ovaro::PrintWidgetClasses();
      return 0;
    }
    if (std::strcmp(argv[i], ovaro::kWriteStreamArg) == 0) {
      const QByteArray bytes = ovaro::OurFormStream(ovaro::MakeSpec());
      // The exit code is 0 only when every byte reached stdout, and StreamFromChild rejects any
      // other code.
      return std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stdout) == size_t(bytes.size()) ? 0 : 1;
    }
  }
  benchmark::Initialize(&argc, argv);
  // Any argument left over after Google Benchmark takes its own makes the program exit with 1
  // before anything runs.
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
