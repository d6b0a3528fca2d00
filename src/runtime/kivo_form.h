#pragma once
// TKivoForm: the window that shows one designed form. At run time every open form of a
// desktop application is one; in the designer one instance holds the form being edited
// (never shown) and stores it, and further instances show previews.
//
// The form reads and writes the form stream, places itself, fades, builds its menu bar
// and status bar from the stored records, runs its OnShow and OnClose lists and routes
// its objects' events to the action interpreter (through the hooks of action_hooks.h).

#include <QMainWindow>
#include <QMargins>
#include <QPointer>
#include <QRect>
#include <QStringList>
#include <functional>
#include <memory>

#include "model/form_stream.h"
#include "runtime/object_factory.h"
#include "runtime/property_value.h"

class QAction;
class QLabel;
class QMenuBar;
class QStatusBar;
class QTimer;

namespace ovaro {

// What happens to a window once its close handling has run.
enum TCloseAction : uint8_t { caNone = 0, caHide = 1, caFree = 2, caMinimize = 3 };

class TDataSource;
class TField;
class TFormClientComponent;

class TKivoForm : public QMainWindow, public TFormStreamHost, public TObjectEventTarget {
  Q_OBJECT

 public:
  explicit TKivoForm(QWidget* parent = nullptr);
  ~TKivoForm() override;

  // --- state ---
  bool Closed = false;               // the deferred close has called close()
  bool CloseEvented = false;         // the close handling has run (it runs once)
  bool CancelTreeViewEvent = true;   // designer: from creation until first shown
  bool CloseFree = false;            // free the window once it has closed
  bool IsModal = false;              // opened modally
  bool AnyKeyClose = false;          // any key release or object click closes it
  int32_t CloseAfterMs = 0;          // above 100: close that long after being shown
  QPointer<TKivoForm> ParentForm;    // the window whose action opened this one
  std::unique_ptr<TKvObject> PanelObject;  // the root record; its component fills ScrollBox1
  void* TreeNode = nullptr;          // designer only
  int32_t FormIndex = 0;             // in the project's form list
  // Called once the window has closed (its close handling ran and the close went
  // through); start-up ends the application when its main window has.
  std::function<void()> AfterClose;

  // The stored values of the form: placement (FormPositionType, FormPositionMargin,
  // FormPosition, FormPositionX/Y, FormWindowState), opacity and fades (FormAlpha,
  // FormFade, FormFadeInStep, FormFadeOutStep), the OnShow and OnClose lists, and the
  // frame, menu, status bar and icon records (the icon picture is kept here as read and
  // shown as the window icon). Values Qt cannot show (transparent colour, MDI styles,
  // the help icon) live here and are written back as they were read.
  TFormSettings Settings;

  // The parent form while it is open; a closed or freed one counts as missing.
  TKivoForm* OpenParentForm() const;

  // --- operations ---
  void FormCreate();
  void FormShow();
  void FormClose(TCloseAction& action);
  void FormKeyUp();
  void Timer3Timer();
  void Timer4Timer();
  // Back to a new form's defaults with the caption.
  void InitForm(const QString& caption);
  bool LoadFromStream(TStream* stream, bool isGotoPage) override;
  bool SaveToStream(TStream* stream, TFormStreamOffsets* offsets) override;
  bool SaveToStream(TStream* stream) { return SaveToStream(stream, nullptr); }
  // The offsets recorded by the last successful SaveToStream.
  const TFormStreamOffsets& SavedOffsets() const { return savedOffsets_; }
  void DoPosition();
  void DoFadeIn();
  void DoFadeOut();
  void WebClearForm();
  // Runs every action of list in order through DoAction. A failing action ends the list;
  // inside another list of this window it ends that one too (the failure travels out to
  // the outermost list), else the failure is shown here.
  void RunActions(TKvActions& list);
  // An event's list (OnShow, OnClose, clicks, changes, timers, menu items): a failing
  // action ends it, nested lists included, and its text is shown once. False then.
  bool RunEventActions(TKvActions& list);
  // Closes the window 10 ms from now, and never while one of its action lists runs.
  void StartDeferredClose();
  int RunningActionDepth() const { return runningDepth_; }
  void MenuItemClick(QAction* sender);

  // --- TObjectEventTarget ---
  void ObjectClick(TKvWidgetComponent* sender) override;
  void ObjectDblClick(TKvWidgetComponent* sender) override;
  void ObjectChange(TKvWidgetComponent* sender) override;
  void AttachPopupMenu(TKvObject& object, QWidget* widget) override;
  bool IsTestRun() const override;

  // --- TFormStreamHost ---
  QString Caption() const override;
  TColor RootColor() const override;
  TKvObject* RootObject() override { return PanelObject.get(); }
  bool ObjectLoaded(TKvObject& object, TKvComponent* parent) override;

  // --- the object tree (forwarded to the lookup functions) ---
  void ReSetObjectsOrder(TKvObject& record);
  void MoveKvObject(TKvObject& parent, int index, int newIndex);
  TKvObject* GetKvObjectFromName(const QString& name) const;
  void GetDBGridObjectNames(QStringList& names) const;
  void GetDBQueryObjectNames(QStringList& names) const;
  void GetRepContainerObjectNames(QStringList& names) const;
  void GetDataSetObjectNames(QStringList& names) const;
  void GetLoadObjectNames(QStringList& names) const;
  void GetSaveObjectNames(QStringList& names) const;
  void GetReportNames(QStringList& names) const;
  void GetChartNames(QStringList& names) const;
  void GetSQLParamObjectNames(QStringList& names) const;
  void GetSetFocusObjectNames(QStringList& names) const;
  void GetLabelObjectNames(QStringList& names) const;
  void GetSetValueObjectNames(QStringList& names) const;
  void GetLoopCounterObjectNames(QStringList& names) const;

  // --- property access by name (runtime/property_access.h) ---
  // The value of a value source; empty when nothing matches. May raise EKvRuntimeError.
  std::optional<TKvValue> GetKvObjectValue(const QString& objectName, const QString& propertyName,
                                           const QString& otherObject = {}, const QString& otherProperty = {});
  void SetPropertyValue(TKvObject& object, const QString& valueName, const TKvValue& value);
  void DoSetPropertyValueAction(TKvAction& action);
  // Runs Actions1 when the comparison holds, Actions2 when it does not, and neither when
  // a side has no value or the two cannot be compared.
  void DoIfThenElseValueAction(TKvAction& action);

  // --- data binding (runtime/data_binding.h) ---
  bool SetDataSetLookupFields(TKvObject& dataSetObject, int errorMessage);
  TDataSource* GetDataSourceFromName(const QString& objectName) const;
  void DBDataSetFieldGetText(TField& sender, QString& text, bool displayText);
  bool DoDataSetLocateValueAction(TKvAction& action);

  // --- the live window ---
  // Opacity as a blend value 0..255; blending off shows the window opaque.
  bool AlphaBlend() const { return alphaBlend_; }
  int AlphaBlendValue() const { return blendValue_; }
  void SetAlphaBlend(bool on);
  void SetAlphaBlendValue(int value);
  // Called with every blend value set while blending is on (fades included).
  std::function<void(int blend)> OnBlendValue;
  // The pause between fade steps; the fades block for it on every step.
  int FadeStepDelayMs = 25;

  // The frame values: stored, applied to the window as far as Qt can show them.
  void SetCaption(const QString& caption);
  void SetBorderStyle(TFormBorderStyle style);
  void SetBorderIcons(uint8_t icons);
  void SetFormStyle(TFormStyle style);
  // The outer (frame-inclusive) size, through the frame metrics of the border style.
  QSize OuterSize() const;
  void SetOuterSize(QSize outer);
  QRect OuterGeometry() const;
  void SetOuterGeometry(const QRect& outer);

  // Rebuilds the menu bar and the status bar from Settings.
  void RebuildMainMenu();
  void RebuildStatusBar();

  QMenuBar* MainMenu() const { return mainMenu_; }
  QStatusBar* StatusBar() const { return statusBar_; }
  QWidget* ScrollBox1() const;
  QWidget* ScrollBox2() const { return scrollBox2_; }
  TKvWidgetComponent* ScrollBox1Component() const;
  QTimer* Timer3() const { return timer3_; }
  QTimer* Timer4() const { return timer4_; }
  QLabel* StatusPanelLabel(int index) const;
  // The root panel's component, when it is a widget component.
  TKvWidgetComponent* RootComponent() const;

  // Lays out the window's fixed children and the root panel now, shown or not, so the
  // bounds a save copies from the live components are those the window will show.
  void SettleLayout();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  // Enter and Esc that no control had a use for: the Default and Cancel buttons.
  void keyPressEvent(QKeyEvent* event) override;
  void showEvent(QShowEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  bool event(QEvent* event) override;

 private:
  // Runs the list; a failure travels out to the caller.
  void RunList(TKvActions& list);
  void ApplyWindowFlags();
  // The client rectangle of the normal (not maximized or minimized) window, and setting
  // it (a fixed-size frame keeps that size).
  QRect NormalClientGeometry() const;
  void SetClientGeometry(const QRect& client);
  // Once the window manager has reported the real frame of the shown window: the
  // placement again, when it was made with another frame.
  void PlaceAgainWithRealFrame();
  void ApplySettings(TFormSettings& incoming, bool isGotoPage);
  void PlaceRoot();
  void SetBlend(int value);
  void ResetRootPanel();
  void RefillSettingsFromWindow();

  QMenuBar* mainMenu_ = nullptr;
  QStatusBar* statusBar_ = nullptr;
  QWidget* scrollBox2_ = nullptr;
  std::unique_ptr<TFormClientComponent> scrollBox1_;
  QTimer* timer3_ = nullptr;
  QTimer* timer4_ = nullptr;
  std::vector<QLabel*> statusLabels_;

  bool alphaBlend_ = false;
  int blendValue_ = 255;
  int runningDepth_ = 0;
  bool closeAfterRun_ = false;  // a close came while a list ran
  bool positioned_ = false;     // DoPosition has placed the window
  QMargins placedWithFrame_;    // the frame DoPosition placed it with
  TFormStreamOffsets savedOffsets_;
};

// The reference rectangle of a placement on the primary screen: the screen (origin
// 0, 0), its work area, or the whole virtual desktop.
QRect FormReferenceRect(TFormPositionType type);

// The application's first runtime window. MainKivoForm() is nullptr once that window
// has closed or gone.
void SetMainKivoForm(TKivoForm* form);
TKivoForm* MainKivoForm();

// The designer's one form that holds the form being edited (the designer sets it).
void SetDesignerKivoForm(TKivoForm* form);
TKivoForm* DesignerKivoForm();

// Stores a new form's defaults with the caption into record (name tree, stream, web
// caption and colour) through the designer's form; while there is none, through a
// hidden form made in spare and kept there for the next call.
bool StoreNewForm(TFormData& record, const QString& caption, std::unique_ptr<TKivoForm>& spare);

// The first window of a desktop application: form index of the project loaded into a
// new main window, placed and shown. A form that fails to load has said why; its window
// still opens (empty) so the application can be closed the usual way.
TKivoForm* OpenMainRuntimeForm(int index);

}  // namespace ovaro
