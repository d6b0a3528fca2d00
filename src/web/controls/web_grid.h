#pragma once
// The page's data navigator and data grid.

#include <QPointer>
#include <vector>

#include "data/data_source.h"
#include "kinds/data_aware/db_grid_settings.h"
#include "kinds/data_aware/db_navigator_settings.h"
#include "web/controls/web_control.h"

namespace ovaro {

// The navigator's buttons, shown as the stored bits say, enabled by the data set's state
// as on the desktop; a click moves or edits the data set.
class TWebDBNavigator : public TWebSettingsControl<TDBNavigatorSettings> {
 public:
  TWebDBNavigator() : TWebSettingsControl(otDBNavigator, kDBNavigatorCodes) {}
  QString DataSetName() const override { return Settings.DataSetName; }
  void BindDataSource(TDataSource* source) override { source_ = source; }
  // Whether the button can be used now.
  bool ButtonEnabled(TNavigateBtn button) const;
  // The click of a button, by its name ("first" ... "refresh"); a hidden or disabled
  // button is refused.
  bool TakeBrowserValue(const TBrowserValue& value) override;

 protected:
  const char* CssClass() const override { return "kv-navigator"; }
  void RenderContent(THtmlBuilder& out) const override;

 private:
  QPointer<TDataSource> source_;
};

// The web grid: rows of the bound data set, RowLimit at a time from the first record
// (FromStart) or from the current one; the current row and every second row in their
// colours; roll-over highlighting when its colour is not clNone; a click on a row moves
// to it (RowClick); a column whose pick list names a field is a link column: a click on
// its cell moves to the first record whose link field equals the value clicked.
class TWebDBGrid : public TWebSettingsControl<TDBGridSettings> {
 public:
  TWebDBGrid() : TWebSettingsControl(otDBGrid, kDBGridCodes) {}

  struct TColumn {
    TAlignment Alignment = taLeftJustify;
    TColor Color = clWindow;
    QString DataField;
    TKvFont Font;
    QString LinkField;
    QString Width;  // decimal text
    TAlignment TitleAlignment = taLeftJustify;
    QString TitleText;
    TColor TitleColor = clBtnFace;
    TKvFont TitleFont;
  };

  // The stored settings as the web grid applies them.
  int RowLimit = 0;
  TColor RowCurrentColor = clNone;
  TColor RowAlternateColor = clNone;
  TColor RollOverColor = clNone;
  bool RollOver = false;
  bool RowClick = false;
  bool FromStart = false;
  bool UseFrame = false;
  bool UseSize = true;
  int BorderSize = 1;
  TColor BackColor = clWindow;
  TColor RowHeaderColor = clBtnFace;
  TKvFont Font;
  std::vector<TColumn> Columns;
  QString Caption;

  QString DataSetName() const override { return Settings.DataSetName; }
  void BindDataSource(TDataSource* source) override { source_ = source; }
  TDataSource* Source() const { return source_; }
  // The rows shown now: the first row index (from 0) and how many.
  void ShownRows(int* first, int* count) const;
  bool TakeBrowserValue(const TBrowserValue& value) override;

 protected:
  const char* CssClass() const override { return "kv-grid"; }
  void Style(TCssStyle& style) const override;
  void ElementAttributes(THtmlBuilder& out) const override {
    if (RowClick) out.Attr("data-rowclick", QStringLiteral("1"));
  }
  void RenderContent(THtmlBuilder& out) const override;
  void Applied() override;

 private:
  QPointer<TDataSource> source_;
};

}  // namespace ovaro
