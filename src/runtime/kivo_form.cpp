#include "kivo_form.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QGuiApplication>
#include <QIcon>
#include <QLabel>
#include <QLayout>
#include <QMenuBar>
#include <QPixmap>
#include <QScreen>
#include <QStatusBar>
#include <QThread>
#include <QTimer>
#include <QVBoxLayout>
#include <algorithm>

#include "components/containers/containers.h"
#include "model/action_io.h"
#include "runtime/data_binding.h"
#include "model/project_body.h"
#include "platform/error_report.h"
#include "platform/process_state.h"
#include "runtime/action_hooks.h"
#include "runtime/form_fade.h"
#include "runtime/form_menus.h"
#include "runtime/form_placement.h"
#include "runtime/frame_metrics.h"
#include "runtime/object_lookup.h"
#include "runtime/property_access.h"

namespace ovaro {

// ScrollBox1: the client area below the menu bar and above the status bar. It is the
// root panel's parent component, so it is a component itself; it is never stored.
class TFormClientComponent : public TKvWidgetComponent {
 public:
  TFormClientComponent(QWidget* parent, std::function<void()> onResize) : TKvWidgetComponent(otScrollBox) {
    auto* box = new TClientBox(parent, std::move(onResize));
    box->setObjectName(QStringLiteral("ScrollBox1"));
    SetWidget(box);
  }
  bool SaveToStream(TStream*) override { return false; }
  bool LoadFromStream(TStream*) override { return false; }

 private:
  class TClientBox : public QWidget {
   public:
    TClientBox(QWidget* parent, std::function<void()> onResize) : QWidget(parent), onResize_(std::move(onResize)) {}

   protected:
    void resizeEvent(QResizeEvent* e) override {
      QWidget::resizeEvent(e);
      if (onResize_) onResize_();
    }

   private:
    std::function<void()> onResize_;
  };
};

namespace {

QPointer<TKivoForm> g_mainForm;
QPointer<TKivoForm> g_designerForm;

bool InDesigner() { return ProcessState().designerMode.load(); }

bool IsWebProject() { return ProcessState().webProject.load(); }

// The kinds whose value changes (and timer ticks) run their change list.
bool RunsChangeActions(int kind) {
  switch (kind) {
    case otEdit:
    case otMemo:
    case otMaskEdit:
    case otSpinEdit:
    case otDateTimePicker:
    case otTimer:
    case otDBEdit:
    case otDBMemo:
    case otScrollBar:
    case otTrackBar:
    case otColorBox:
      return true;
    default:
      return false;
  }
}

bool FixedSizeStyle(TFormBorderStyle style) {
  return style == bsSingle || style == bsDialog || style == bsToolWindow;
}

Qt::WindowStates WindowStateOf(TWindowState state) {
  switch (state) {
    case wsMinimized:
      return Qt::WindowMinimized;
    case wsMaximized:
      return Qt::WindowMaximized;
    default:
      return Qt::WindowNoState;
  }
}

Qt::Alignment PanelAlignment(TStatusPanelAlignment a) {
  switch (a) {
    case spaRight:
      return Qt::AlignRight | Qt::AlignVCenter;
    case spaCenter:
      return Qt::AlignHCenter | Qt::AlignVCenter;
    default:
      return Qt::AlignLeft | Qt::AlignVCenter;
  }
}

// Layouts of a hidden window only run when it is shown; a window that is stored without
// ever being shown (the designer's) must still report the bounds it would show.
void SettleWidget(QWidget* w) {
  if (QLayout* l = w->layout()) {
    l->invalidate();
    l->activate();
  }
  if (w->testAttribute(Qt::WA_PendingResizeEvent)) {
    w->setAttribute(Qt::WA_PendingResizeEvent, false);
    QResizeEvent e(w->size(), QSize(-1, -1));
    QCoreApplication::sendEvent(w, &e);
  }
  for (QObject* child : w->children()) {
    if (!child->isWidgetType()) continue;
    auto* cw = static_cast<QWidget*>(child);
    if (!cw->isWindow()) SettleWidget(cw);
  }
}

// Event entry points never let a failure of an action escape into the event loop: the
// failure ends the event's list and is shown once.
template <typename F>
void Trapped(F&& body) {
  RunReportingFailure(std::forward<F>(body));
}

// The root as a real panel (tests may give it another component).
TKvPanel* PanelOf(const TKvObject* record) {
  return record ? dynamic_cast<TKvPanel*>(record->ObjectControl.get()) : nullptr;
}

bool RootPaintGrid(const TKvObject* root) {
  const TKvPanel* panel = PanelOf(root);
  return panel && panel->PanelBack() && panel->PanelBack()->PaintGrid();
}

}  // namespace

// --- creation -------------------------------------------------------------------------

TKivoForm::TKivoForm(QWidget* parent) : QMainWindow(parent) {
  // The layout must not widen a window past its stored size because of the status
  // panels: as on the original platform, panels past the right edge are cut off.
  setMinimumSize(1, 1);

  mainMenu_ = new QMenuBar(this);
  mainMenu_->setObjectName(QStringLiteral("MainMenu"));
  mainMenu_->setNativeMenuBar(false);  // inside the window, where the frame metrics count it
  setMenuBar(mainMenu_);
  mainMenu_->hide();

  statusBar_ = new QStatusBar(this);
  statusBar_->setObjectName(QStringLiteral("StatusBar"));
  setStatusBar(statusBar_);
  statusBar_->setFixedHeight(19);
  statusBar_->hide();

  auto* central = new QWidget(this);
  auto* column = new QVBoxLayout(central);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);
  scrollBox2_ = new QWidget(central);
  scrollBox2_->setObjectName(QStringLiteral("ScrollBox2"));
  scrollBox2_->setFixedHeight(17);
  scrollBox2_->hide();
  scrollBox1_ = std::make_unique<TFormClientComponent>(central, [this] { PlaceRoot(); });
  column->addWidget(scrollBox2_);
  column->addWidget(scrollBox1_->Widget(), 1);
  setCentralWidget(central);

  timer3_ = new QTimer(this);
  timer3_->setObjectName(QStringLiteral("Timer3"));
  timer3_->setSingleShot(true);
  timer3_->setInterval(10);
  connect(timer3_, &QTimer::timeout, this, [this] { Trapped([this] { Timer3Timer(); }); });
  timer4_ = new QTimer(this);
  timer4_->setObjectName(QStringLiteral("Timer4"));
  timer4_->setSingleShot(true);
  timer4_->setInterval(10);
  connect(timer4_, &QTimer::timeout, this, [this] { Trapped([this] { Timer4Timer(); }); });

  // Key preview: key releases anywhere in this window reach the form first.
  qApp->installEventFilter(this);
  ApplyWindowFlags();
  FormCreate();
}

TKivoForm::~TKivoForm() {
  qApp->removeEventFilter(this);
  timer3_->stop();
  timer4_->stop();
  ClearMenuActions(mainMenu_);
  // The components go before the widgets that hold them.
  FreeKvObject(PanelObject);
  scrollBox1_.reset();
}

void TKivoForm::FormCreate() {
  Closed = false;
  CloseEvented = false;
  CancelTreeViewEvent = true;
  PanelObject = NewKvObject();
  PanelObject->ObjectType = otPanel;
  PanelObject->Align = alClient;
  CreateObjectControl(*PanelObject, scrollBox1_.get(), this, nullptr);
  PanelObject->ObjectName = QStringLiteral("PagePanel");
  if (TKvWidgetComponent* root = RootComponent()) root->Alignment = alClient;
  CloseFree = false;
  IsModal = false;
  AnyKeyClose = false;
  CloseAfterMs = 0;
  ParentForm = nullptr;
  PlaceRoot();
}

TKivoForm* TKivoForm::OpenParentForm() const {
  TKivoForm* parent = ParentForm.data();
  return parent && !parent->CloseEvented ? parent : nullptr;
}

// --- defaults, loading and saving ------------------------------------------------------

void TKivoForm::InitForm(const QString& caption) {
  AnyKeyClose = false;
  CloseAfterMs = 0;

  // The menu's actions point at the records about to be replaced.
  ClearMenuActions(mainMenu_);
  TFormSettings fresh;
  fresh.Caption = caption;
  fresh.BorderIcons = biSystemMenu | biMinimize | biMaximize;
  fresh.BorderStyle = bsSizeable;
  fresh.FormPositionX = 0;
  fresh.FormPositionY = 0;
  fresh.Width = 696;
  fresh.Height = 480;
  fresh.FormPositionType = fptScreen;
  fresh.FormPositionMargin = 0;
  fresh.FormPosition = fpCenter;
  fresh.FormWindowState = wsNormal;
  fresh.FormStyle = fsNormal;
  fresh.TransparentColor = false;
  fresh.TransparentColorValue = clBlack;
  fresh.FormAlpha = 100;
  fresh.FormFade = false;
  fresh.FormFadeInStep = 2;
  fresh.FormFadeOutStep = 2;
  fresh.StatusBarFont = TKvFont{};  // the panel's font, which is the form's
  fresh.StatusBarHeight = 19;
  Settings = std::move(fresh);

  SetCaption(caption);
  // No icon of its own: the application's (a built application's is its project's).
  setWindowIcon(QApplication::windowIcon());
  ApplyWindowFlags();
  SetOuterSize(QSize(Settings.Width, Settings.Height));
  setWindowState(Qt::WindowNoState);

  if (!PanelObject) {
    PanelObject = NewKvObject();
    PanelObject->ObjectType = otPanel;
  }
  TKvObject& root = *PanelObject;
  // The popup's actions point at the menu records about to go.
  if (TKvWidgetComponent* c = RootComponent(); c && c->Widget()) ovaro::AttachPopupMenu(c->Widget(), nullptr, {});
  root.FreeChildren();
  root.ObjectName.clear();
  root.ObjectType = otPanel;
  root.Enable = true;
  root.Visible = true;
  root.Align = alClient;
  root.Cursor = 0;
  root.Hint.clear();
  root.Left = 0;
  root.Top = 0;
  root.Width = 100;
  root.Height = 100;
  root.PopupMenu.reset();
  root.Selected = false;
  // All six lists: the two a panel never offers are as empty as the four it does.
  FreeActions(&root.OnClickActions);
  FreeActions(&root.OnDblClickActions);
  FreeActions(&root.OnEnterActions);
  FreeActions(&root.OnLeaveActions);
  FreeActions(&root.OnMouseDownActions);
  FreeActions(&root.OnMouseUpActions);
  if (!root.ObjectControl) CreateObjectControl(root, scrollBox1_.get(), this, nullptr);
  if (TKvWidgetComponent* c = RootComponent()) {
    c->Alignment = alClient;
    if (QWidget* w = c->Widget()) {
      w->setEnabled(true);
      w->unsetCursor();
      w->setToolTip(QString());
      w->setVisible(true);
    }
  }
  ResetRootPanel();

  RebuildMainMenu();
  RebuildStatusBar();
  TreeNode = nullptr;
  PlaceRoot();
}

void TKivoForm::ResetRootPanel() {
  TKvPanel* panel = PanelOf(PanelObject.get());
  if (!panel) return;
  TKvPanelSettings s;
  s.Color = IsWebProject() ? clWhite : clBtnFace;
  s.BorderStyle = bsNone;
  s.Back.Picture.Clear();
  s.Back.Caption.clear();
  s.Back.BackImageStyle = psStretch;
  s.Back.GradientStyle = gsNone;
  s.Back.GradientColor = clBlack;
  s.Back.Border = pbbNone;
  s.Back.BorderStyle = pbbsRaised;
  s.Back.HighlightColor = clBtnHighlight;
  s.Back.ShadowColor = clBtnShadow;
  s.Font = TKvFont{};
  // Through the payload, so the panel applies the values the way it applies a load.
  TMemoryStream payload;
  if (!WritePayload(&payload, panel->Codes().Save, [&](TStream& st) { return s.Write(st); })) return;
  payload.Seek(0);
  panel->LoadFromStream(&payload);
}

bool TKivoForm::LoadFromStream(TStream* stream, bool isGotoPage) {
  if (!PanelObject) {
    PanelObject = NewKvObject();
    PanelObject->ObjectType = otPanel;
  }
  // The root panel is made anew by the read; the designer's grid display carries over.
  const bool grid = RootPaintGrid(PanelObject.get());
  TFormSettings incoming;
  if (!ReadFormStream(stream, incoming, *PanelObject, scrollBox1_.get(), this)) {
    PlaceRoot();
    return false;
  }
  ApplySettings(incoming, isGotoPage);
  if (TKvWidgetComponent* root = RootComponent()) root->Alignment = alClient;
  if (TKvPanel* panel = PanelOf(PanelObject.get()); panel && panel->PanelBack()) panel->PanelBack()->SetPaintGrid(grid);
  PlaceRoot();

  const bool webRuntime = IsWebProject() && !InDesigner();
  if (!webRuntime) {
    if (!isGotoPage) {
      blendValue_ = Settings.FormFade ? 0 : BlendFromAlpha(Settings.FormAlpha);
      SetAlphaBlend(Settings.FormFade || Settings.FormAlpha != 100);
      DoPosition();
    }
    const QImage icon = Settings.Icon.Image();
    setWindowIcon(icon.isNull() ? QApplication::windowIcon() : QIcon(QPixmap::fromImage(icon)));
  }
  try {
    DoDBObjects(this);
  } catch (...) {
    // Binding problems surface when the data is used; the form itself has loaded.
  }
  SettleLayout();
  return true;
}

void TKivoForm::ApplySettings(TFormSettings& in, bool isGotoPage) {
  if (!isGotoPage) {
    ClearMenuActions(mainMenu_);
    Settings = std::move(in);
    SetCaption(Settings.Caption);
    ApplyWindowFlags();
    SetOuterSize(QSize(Settings.Width, Settings.Height));
    RebuildMainMenu();
  } else {
    // A page shown in a window that keeps its frame: the frame, size, menu, close list
    // and the opacity settings stay as they are.
    Settings.Caption = in.Caption;
    Settings.FormPositionType = in.FormPositionType;
    Settings.FormPositionMargin = in.FormPositionMargin;
    Settings.FormPosition = in.FormPosition;
    Settings.FormWindowState = in.FormWindowState;
    Settings.Icon = in.Icon;
    Settings.OnShowActions = std::move(in.OnShowActions);
    Settings.StatusBarHeight = in.StatusBarHeight;
    Settings.StatusBarFont = in.StatusBarFont;
    Settings.StatusPanels = std::move(in.StatusPanels);
    SetCaption(Settings.Caption);
  }
  RebuildStatusBar();
}

void TKivoForm::RefillSettingsFromWindow() {
  Settings.Caption = windowTitle();
  const QSize outer = OuterSize();
  Settings.Width = outer.width();
  Settings.Height = outer.height();
  for (size_t i = 0; i < Settings.StatusPanels.size() && i < statusLabels_.size(); ++i)
    if (statusLabels_[i]) Settings.StatusPanels[i].Text = statusLabels_[i]->text();
}

bool TKivoForm::SaveToStream(TStream* stream, TFormStreamOffsets* offsets) {
  if (!PanelObject) {
    // A closed window has freed its objects: there is nothing to store.
    SetLastSystemError(kErrNoDevice);
    ReportSystemError(kCodeFormStreamWrite);
    return false;
  }
  SettleLayout();
  RefillSettingsFromWindow();
  TFormStreamOffsets recorded;
  if (!WriteFormStream(stream, Settings, *PanelObject, scrollBox1_.get(), &recorded)) return false;
  savedOffsets_ = recorded;
  if (offsets) *offsets = recorded;
  return true;
}

bool TKivoForm::ObjectLoaded(TKvObject& object, TKvComponent* parent) {
  if (!FinishObjectControl(object, dynamic_cast<TKvWidgetComponent*>(parent), this, true)) return false;
  AttachDataSetComponent(*this, object);
  return true;
}

bool TKivoForm::SetDataSetLookupFields(TKvObject& dataSetObject, int errorMessage) {
  return ovaro::SetDataSetLookupFields(*this, dataSetObject, errorMessage);
}

TDataSource* TKivoForm::GetDataSourceFromName(const QString& objectName) const {
  return ovaro::GetDataSourceFromName(*this, objectName);
}

void TKivoForm::DBDataSetFieldGetText(TField& sender, QString& text, bool displayText) {
  ovaro::DBDataSetFieldGetText(*this, sender, text, displayText);
}

bool TKivoForm::DoDataSetLocateValueAction(TKvAction& action) { return ovaro::DoDataSetLocateValueAction(*this, action); }

QString TKivoForm::Caption() const { return windowTitle(); }

TColor TKivoForm::RootColor() const {
  const TKvPanel* panel = PanelOf(PanelObject.get());
  return panel ? panel->Color() : clBtnFace;
}

// --- the frame ------------------------------------------------------------------------

void TKivoForm::SetCaption(const QString& caption) {
  Settings.Caption = caption;
  setWindowTitle(caption);
}

void TKivoForm::SetBorderStyle(TFormBorderStyle style) {
  const QRect outer = OuterGeometry();
  Settings.BorderStyle = style;
  ApplyWindowFlags();
  SetOuterGeometry(outer);
}

void TKivoForm::SetBorderIcons(uint8_t icons) {
  Settings.BorderIcons = icons & 0x0F;
  ApplyWindowFlags();
}

void TKivoForm::SetFormStyle(TFormStyle style) {
  Settings.FormStyle = style;
  ApplyWindowFlags();
}

void TKivoForm::ApplyWindowFlags() {
  const TFormBorderStyle style = Settings.BorderStyle;
  Qt::WindowFlags flags = Qt::Window;
  if (style == bsNone) {
    flags |= Qt::FramelessWindowHint;
  } else {
    flags |= Qt::CustomizeWindowHint | Qt::WindowTitleHint;
    const uint8_t icons = Settings.BorderIcons;
    if (icons & biSystemMenu) {
      flags |= Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint;
      // Dialog and tool frames never show the minimize and maximize buttons; the help
      // button shows where those two do not.
      const bool plainFrame = style != bsDialog && style != bsToolWindow && style != bsSizeToolWin;
      if (plainFrame && (icons & biMinimize)) flags |= Qt::WindowMinimizeButtonHint;
      if (plainFrame && (icons & biMaximize)) flags |= Qt::WindowMaximizeButtonHint;
      if ((icons & biHelp) && (!plainFrame || !(icons & (biMinimize | biMaximize))))
        flags |= Qt::WindowContextHelpButtonHint;
    }
  }
  if (Settings.FormStyle == fsStayOnTop) flags |= Qt::WindowStaysOnTopHint;
  if (flags != windowFlags()) {
    const bool shown = isVisible();
    setWindowFlags(flags);
    if (shown) show();
  }
  statusBar_->setSizeGripEnabled(style == bsSizeable || style == bsSizeToolWin);
  if (FixedSizeStyle(style)) {
    setFixedSize(size());
  } else {
    setMinimumSize(1, 1);
    setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
  }
}

QSize TKivoForm::OuterSize() const { return OuterGeometry().size(); }

void TKivoForm::SetOuterSize(QSize outer) { SetOuterGeometry(QRect(OuterGeometry().topLeft(), outer)); }

QRect TKivoForm::OuterGeometry() const {
  QRect client = geometry();
  // A maximized or minimized window stores the size it comes back to.
  if (isVisible() && (windowState() & (Qt::WindowMaximized | Qt::WindowMinimized | Qt::WindowFullScreen)) &&
      normalGeometry().isValid())
    client = normalGeometry();
  return OuterRectFromClient(Settings.BorderStyle, client);
}

void TKivoForm::SetOuterGeometry(const QRect& outer) {
  const QRect client = ClientRectFromOuter(Settings.BorderStyle, outer);
  setMinimumSize(1, 1);
  setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
  setGeometry(client);
  if (FixedSizeStyle(Settings.BorderStyle)) setFixedSize(client.size());
}

// --- menu and status bar --------------------------------------------------------------

void TKivoForm::RebuildMainMenu() {
  ClearMenuActions(mainMenu_);
  QPointer<TKivoForm> self(this);
  BuildMenuActions(mainMenu_, Settings.MainMenu.Items, [self](QAction* action) {
    if (self) self->MenuItemClick(action);
  });
  mainMenu_->setVisible(!Settings.MainMenu.Items.empty());
}

void TKivoForm::RebuildStatusBar() {
  for (QLabel* label : statusLabels_) {
    if (!label) continue;
    statusBar_->removeWidget(label);
    delete label;
  }
  statusLabels_.clear();
  QFont font = Settings.StatusBarFont.ToQFont();
  statusBar_->setFont(font);
  QPalette palette = statusBar_->palette();
  const QColor text = ToQColor(Settings.StatusBarFont.Color);
  if (text.isValid()) palette.setColor(QPalette::WindowText, text);
  statusBar_->setPalette(palette);
  statusBar_->setFixedHeight(std::max<int32_t>(1, Settings.StatusBarHeight));
  for (const TKvStatusPanel& panel : Settings.StatusPanels) {
    auto* label = new QLabel(statusBar_);
    label->setTextFormat(Qt::PlainText);
    label->setText(panel.Text);
    label->setAlignment(PanelAlignment(panel.Alignment));
    label->setFrameShape(QFrame::Panel);
    label->setFrameShadow(QFrame::Sunken);
    label->setFixedWidth(std::clamp<int32_t>(panel.Width, 0, QWIDGETSIZE_MAX));
    statusBar_->addWidget(label);
    statusLabels_.push_back(label);
  }
  // Visible exactly when it has panels, whatever height it stores.
  statusBar_->setVisible(!Settings.StatusPanels.empty());
}

QLabel* TKivoForm::StatusPanelLabel(int index) const {
  return index >= 0 && size_t(index) < statusLabels_.size() ? statusLabels_[index] : nullptr;
}

QWidget* TKivoForm::ScrollBox1() const { return scrollBox1_ ? scrollBox1_->Widget() : nullptr; }

TKvWidgetComponent* TKivoForm::ScrollBox1Component() const { return scrollBox1_.get(); }

TKvWidgetComponent* TKivoForm::RootComponent() const {
  return PanelObject ? dynamic_cast<TKvWidgetComponent*>(PanelObject->ObjectControl.get()) : nullptr;
}

void TKivoForm::PlaceRoot() {
  QWidget* box = ScrollBox1();
  TKvWidgetComponent* root = RootComponent();
  if (!box || !root || !root->Widget() || root->Widget()->parentWidget() != box) return;
  root->Widget()->setGeometry(box->rect());
}

void TKivoForm::SettleLayout() { SettleWidget(this); }

// --- placement, opacity and fades -----------------------------------------------------

QRect FormReferenceRect(TFormPositionType type) {
  const QScreen* screen = QGuiApplication::primaryScreen();
  if (!screen) return QRect(0, 0, 800, 600);
  switch (type) {
    case fptWorkArea:
      return screen->availableGeometry();
    case fptDesktop:
      return screen->virtualGeometry();
    case fptScreen:
    default:
      return QRect(QPoint(0, 0), screen->geometry().size());
  }
}

void TKivoForm::DoPosition() {
  TFormPlacementRequest request;
  request.Reference = FormReferenceRect(Settings.FormPositionType);
  request.Margin = Settings.FormPositionMargin;
  request.Current = OuterGeometry();
  request.Position = Settings.FormPosition;
  request.X = Settings.FormPositionX;
  request.Y = Settings.FormPositionY;
  SetOuterGeometry(ComputeFormPlacement(request));
  setWindowState(WindowStateOf(Settings.FormWindowState));
}

void TKivoForm::SetAlphaBlend(bool on) {
  alphaBlend_ = on;
  // The half step keeps Qt's 8-bit opacity on exactly the blend value.
  setWindowOpacity(on ? (blendValue_ + 0.5) / 255.0 : 1.0);
}

void TKivoForm::SetAlphaBlendValue(int value) { SetBlend(value); }

void TKivoForm::SetBlend(int value) {
  blendValue_ = std::clamp(value, 0, 255);
  if (alphaBlend_) setWindowOpacity((blendValue_ + 0.5) / 255.0);
  if (OnBlendValue) OnBlendValue(blendValue_);
}

void TKivoForm::DoFadeIn() {
  if (!Settings.FormFade) return;
  SetAlphaBlend(true);
  SetBlend(0);
  for (int v : FadeInSteps(Settings.FormAlpha, Settings.FormFadeInStep)) {
    SetBlend(v);
    QGuiApplication::sync();
    if (FadeStepDelayMs > 0) QThread::msleep(FadeStepDelayMs);
  }
  SetBlend(BlendFromAlpha(Settings.FormAlpha));
}

void TKivoForm::DoFadeOut() {
  if (!Settings.FormFade) return;
  SetAlphaBlend(true);
  for (int v : FadeOutSteps(blendValue_, Settings.FormFadeOutStep)) {
    SetBlend(v);
    QGuiApplication::sync();
    if (FadeStepDelayMs > 0) QThread::msleep(FadeStepDelayMs);
  }
  SetBlend(0);
}

// --- actions and events ---------------------------------------------------------------

namespace {

// Keeps the running depth balanced whichever way a list ends, and starts the close that
// came while the outermost list ran once it has ended.
class TRunningList {
 public:
  TRunningList(TKivoForm* form, int& depth, bool& closeAfterRun)
      : form_(form), depth_(depth), closeAfterRun_(closeAfterRun) {
    ++depth_;
  }
  ~TRunningList() {
    if (!form_) return;  // freed by someone else's hand: nothing of it may be touched
    if (--depth_ == 0 && closeAfterRun_) {
      closeAfterRun_ = false;
      form_->StartDeferredClose();
    }
  }
  bool Alive() const { return !form_.isNull(); }

 private:
  QPointer<TKivoForm> form_;
  int& depth_;
  bool& closeAfterRun_;
};

}  // namespace

void TKivoForm::RunList(TKvActions& list) {
  TRunningList running(this, runningDepth_, closeAfterRun_);
  // By index: an action may add to or empty the list it runs in.
  for (size_t i = 0; i < list.Actions.size(); ++i) {
    TKvAction* action = list.Actions[i].get();
    if (!action) continue;
    DoAction(this, *action);
    if (!running.Alive()) return;
  }
}

void TKivoForm::RunActions(TKvActions& list) {
  // Inside one of this window's lists a failure travels out to that list's entry point;
  // a list started from outside (a data set's event) is an entry point of its own.
  if (runningDepth_ > 0)
    RunList(list);
  else
    RunEventActions(list);
}

bool TKivoForm::RunEventActions(TKvActions& list) {
  return RunReportingFailure([&] { RunList(list); });
}

void TKivoForm::StartDeferredClose() {
  timer4_->setInterval(10);
  timer4_->start();
}

void TKivoForm::Timer3Timer() {
  timer3_->stop();
  if (TKvWidgetComponent* root = RootComponent())
    if (QWidget* w = root->Widget()) w->update();
  DoFadeIn();
  if (CloseAfterMs > 100) {
    timer4_->setInterval(CloseAfterMs);
    timer4_->start();
  }
}

void TKivoForm::Timer4Timer() {
  timer4_->stop();
  // Closing frees the window's lists and objects: never while one of its lists runs
  // (a message box or modal window inside the list runs a nested event loop). The
  // outermost list starts the close again when it returns.
  if (runningDepth_ > 0) {
    closeAfterRun_ = true;
    return;
  }
  if (!Closed) {
    Closed = true;
    close();
  }
}

void TKivoForm::FormShow() {
  CancelTreeViewEvent = false;
  if (InDesigner() && !IsTestRun()) return;
  QPointer<TKivoForm> self(this);
  RunEventActions(Settings.OnShowActions);
  if (self) timer3_->start(10);
}

void TKivoForm::FormKeyUp() {
  if (AnyKeyClose || (InDesigner() && IsTestRun())) StartDeferredClose();
}

void TKivoForm::FormClose(TCloseAction& action) {
  if (CloseEvented) return;
  CloseEvented = true;
  if (InDesigner() && !IsTestRun()) return;
  DoFadeOut();
  // A failing list ends, but the window still closes and frees what it holds.
  RunEventActions(Settings.OnCloseActions);
  if (!InDesigner() && g_mainForm.data() == this) {
    TKvActions& exitActions = KivoProject().OnExitActions;
    RunReportingFailure([&] {
      for (size_t i = 0; i < exitActions.Actions.size(); ++i)
        if (TKvAction* a = exitActions.Actions[i].get()) RunProjectAction(*a, nullptr);
    });
  }
  FreeActions(&Settings.OnShowActions);
  FreeActions(&Settings.OnCloseActions);
  // Data sets do not exist on their own yet: the data binding closes them through its hook.
  CloseFormDataSets(this);
  if (QWidget* focused = focusWidget()) focused->clearFocus();
  FreeKvObject(PanelObject);
  if (CloseFree) action = caFree;
}

void TKivoForm::WebClearForm() {
  FreeActions(&Settings.OnShowActions);
  FreeActions(&Settings.OnCloseActions);
  CloseFormDataSets(this);
  FreeKvObject(PanelObject);
}

namespace {

// The record of a sender: its own, or for an inner part (a timer's timer, a scroll bar's
// bar) the record of the component around it.
TKvObject* RecordOfSender(TKvWidgetComponent* sender) {
  if (!sender) return nullptr;
  if (sender->KvObject) return sender->KvObject;
  for (QWidget* w = sender->Widget(); w; w = w->parentWidget())
    if (TKvObject* record = GetKvObjectOfControl(w)) return record;
  return nullptr;
}

}  // namespace

// A window whose close handling has begun runs no more object events: its lists and
// objects are on their way out (a timer could still tick while the exit list waits in a
// modal window).
void TKivoForm::ObjectClick(TKvWidgetComponent* sender) {
  if ((InDesigner() && !IsTestRun()) || CloseEvented) return;
  TKvObject* record = RecordOfSender(sender);
  if (!record) return;
  const bool isRoot = record == PanelObject.get();
  QPointer<TKivoForm> self(this);
  RunEventActions(record->OnClickActions);
  if (!self) return;
  if (AnyKeyClose || (InDesigner() && IsTestRun() && isRoot)) StartDeferredClose();
}

void TKivoForm::ObjectDblClick(TKvWidgetComponent* sender) {
  if ((InDesigner() && !IsTestRun()) || CloseEvented) return;
  if (TKvObject* record = RecordOfSender(sender)) RunEventActions(record->OnDblClickActions);
}

void TKivoForm::ObjectChange(TKvWidgetComponent* sender) {
  if ((InDesigner() && !IsTestRun()) || CloseEvented) return;
  TKvObject* record = RecordOfSender(sender);
  if (record && RunsChangeActions(record->ObjectType)) RunEventActions(record->OnMouseUpActions);
}

void TKivoForm::MenuItemClick(QAction* sender) {
  if ((InDesigner() && !IsTestRun()) || CloseEvented) return;
  TKvActions list;
  if (UnpackActionsFromHint(StoredHintOfAction(sender), list)) RunEventActions(list);
  FreeActions(&list);
}

void TKivoForm::AttachPopupMenu(TKvObject& object, QWidget* widget) {
  QPointer<TKivoForm> self(this);
  ovaro::AttachPopupMenu(widget, object.PopupMenu.get(), [self](QAction* action) {
    if (self) self->MenuItemClick(action);
  });
}

bool TKivoForm::IsTestRun() const { return ProcessState().testRun.load(); }

bool TKivoForm::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::KeyRelease && watched->isWidgetType() &&
      static_cast<QWidget*>(watched)->window() == this)
    Trapped([this] { FormKeyUp(); });
  return QMainWindow::eventFilter(watched, event);
}

void TKivoForm::showEvent(QShowEvent* event) {
  QMainWindow::showEvent(event);
  if (!event->spontaneous()) Trapped([this] { FormShow(); });
}

void TKivoForm::closeEvent(QCloseEvent* event) {
  if (runningDepth_ > 0) {
    // Whoever asked, the window closes once its running list has returned.
    event->ignore();
    closeAfterRun_ = true;
    return;
  }
  TCloseAction action = caHide;
  Trapped([&] { FormClose(action); });
  if (action == caNone) {
    event->ignore();
    return;
  }
  event->accept();
  if (AfterClose) {
    const std::function<void()> after = AfterClose;
    after();
  }
  if (action == caFree) deleteLater();
}

bool TKivoForm::event(QEvent* event) {
  // Menu hints must not replace the fixed status panels.
  if (event->type() == QEvent::StatusTip) return true;
  return QMainWindow::event(event);
}

// --- the object tree ------------------------------------------------------------------

void TKivoForm::ReSetObjectsOrder(TKvObject& record) { ovaro::ReSetObjectsOrder(record); }

void TKivoForm::MoveKvObject(TKvObject& parent, int index, int newIndex) {
  ovaro::MoveKvObject(parent, index, newIndex);
}

TKvObject* TKivoForm::GetKvObjectFromName(const QString& name) const {
  return PanelObject ? ovaro::GetKvObjectFromName(*PanelObject, name) : nullptr;
}

#define OVARO_FORWARD_NAMES(Name)                                                  \
  void TKivoForm::Name(QStringList& names) const {                                 \
    if (PanelObject) ovaro::Name(*PanelObject, names, IsWebProject());             \
  }
OVARO_FORWARD_NAMES(GetDBGridObjectNames)
OVARO_FORWARD_NAMES(GetDBQueryObjectNames)
OVARO_FORWARD_NAMES(GetRepContainerObjectNames)
OVARO_FORWARD_NAMES(GetDataSetObjectNames)
OVARO_FORWARD_NAMES(GetLoadObjectNames)
OVARO_FORWARD_NAMES(GetSaveObjectNames)
OVARO_FORWARD_NAMES(GetReportNames)
OVARO_FORWARD_NAMES(GetChartNames)
OVARO_FORWARD_NAMES(GetSQLParamObjectNames)
OVARO_FORWARD_NAMES(GetSetFocusObjectNames)
OVARO_FORWARD_NAMES(GetLabelObjectNames)
OVARO_FORWARD_NAMES(GetSetValueObjectNames)
OVARO_FORWARD_NAMES(GetLoopCounterObjectNames)
#undef OVARO_FORWARD_NAMES

// --- property access by name ------------------------------------------------------------

std::optional<TKvValue> TKivoForm::GetKvObjectValue(const QString& objectName, const QString& propertyName,
                                                    const QString& otherObject, const QString& otherProperty) {
  return ovaro::GetKvObjectValue(*this, objectName, propertyName, otherObject, otherProperty);
}

void TKivoForm::SetPropertyValue(TKvObject& object, const QString& valueName, const TKvValue& value) {
  ovaro::SetPropertyValue(object, valueName, value);
}

void TKivoForm::DoSetPropertyValueAction(TKvAction& action) { ovaro::DoSetPropertyValueAction(*this, action); }

void TKivoForm::DoIfThenElseValueAction(TKvAction& action) {
  const std::optional<bool> holds = EvaluateIfThenElse(*this, action);
  if (holds) RunActions(*holds ? action.Actions1 : action.Actions2);
}

// --- process-wide windows -------------------------------------------------------------

void SetMainKivoForm(TKivoForm* form) { g_mainForm = form; }

TKivoForm* MainKivoForm() {
  TKivoForm* form = g_mainForm.data();
  return form && !form->CloseEvented ? form : nullptr;
}

void SetDesignerKivoForm(TKivoForm* form) { g_designerForm = form; }

TKivoForm* DesignerKivoForm() { return g_designerForm.data(); }

bool StoreNewForm(TFormData& record, const QString& caption, std::unique_ptr<TKivoForm>& spare) {
  TKivoForm* form = DesignerKivoForm();
  if (!form) {
    if (!spare) spare = std::make_unique<TKivoForm>();
    form = spare.get();
  }
  form->InitForm(caption);
  return SaveToFormData(*form, record);
}

TKivoForm* OpenMainRuntimeForm(int index) {
  TKivoProject& project = KivoProject();
  auto* form = new TKivoForm;
  SetMainKivoForm(form);
  if (index >= 0 && size_t(index) < project.Forms.size() && project.Forms[index]) {
    LoadFormData(*project.Forms[index], *form, false);
    form->DoPosition();
    form->FormIndex = index;
  }
  form->show();
  return form;
}

}  // namespace ovaro
