#pragma once
// The lookup controls: they show the rows of a second data set (the list source) and
// store the key of the chosen row in the field of the first. ListField names the
// columns to show ("a;b"), side by side in the list and the drop-down; the one at
// ListFieldIndex is the text of a row. Pressing the NullValueKey shortcut clears the
// field.

#include <QComboBox>
#include <QListWidget>
#include <QVariant>
#include <vector>

#include "components/data_aware/db_control.h"

namespace ovaro {

// The rows of the list source as the lookup controls show them.
class TLookupRows {
 public:
  struct TRow {
    QVariant Key;
    QString Text;         // the column at ListFieldIndex
    QStringList Columns;  // every ListField column, in order (empty for a field not there)
  };

  // Reads every row of dataSet (an inactive or missing one gives none). Rows whose key
  // field or text field is missing are not built.
  void Rebuild(const TDataSet* dataSet, const TDBLookupListSettings& s);
  const std::vector<TRow>& Rows() const { return rows_; }
  // The number of ListField columns; 0 before any rows were built.
  int ColumnCount() const { return columns_; }
  // The column shown as the row's text.
  int TextColumn() const { return textColumn_; }
  // The first row whose key equals key (compared as text, so 1 and "1" match); -1 for
  // none or a null key.
  int IndexOfKey(const QVariant& key) const;

 private:
  std::vector<TRow> rows_;
  int columns_ = 0;
  int textColumn_ = 0;
};

// The stored shortcut word of a key press: virtual-key code in the low byte, 0x2000
// Shift, 0x4000 Ctrl, 0x8000 Alt; 0 for keys that have no code.
uint16_t ShortCutOfKey(int qtKey, Qt::KeyboardModifiers modifiers);

// What both lookup kinds share: the list source and its rows, the field's key shown as
// a row, the key of a chosen row written back.
class TDBLookupList {
 public:
  TDBLookupList(TFieldDataLink& link, const TDBLookupListSettings& settings) : link_(link), settings_(settings) {}
  ~TDBLookupList();
  TDBLookupList(const TDBLookupList&) = delete;
  TDBLookupList& operator=(const TDBLookupList&) = delete;

  void SetListSource(TDataSource* listSource);
  TDataSource* ListSource() const { return listSource_; }
  const TLookupRows& Rows() const { return rows_; }
  void RebuildRows();
  // The row of the field's key, -1 when none.
  int CurrentRow() const;
  // The user chose row: the field takes its key (NULL for -1), or, when the field cannot
  // be changed, the control shows the field again.
  void Choose(int row);
  // The NullValueKey shortcut clears the field; true when the key was that shortcut.
  bool NullKeyPressed(int qtKey, Qt::KeyboardModifiers modifiers);

  // The key the last choice writes into the field.
  const QVariant& ChosenKey() const { return chosenKey_; }

  // The rows were rebuilt: the control fills itself again and shows CurrentRow().
  std::function<void()> OnRowsChanged;
  // A choice reached the field (or was refused): the control shows CurrentRow().
  std::function<void()> OnChosen;

 private:
  TFieldDataLink& link_;
  const TDBLookupListSettings& settings_;
  TLookupRows rows_;
  QVariant chosenKey_;
  QPointer<TDataSource> listSource_;
  std::vector<QMetaObject::Connection> connections_;
};

class TKvDBLookupListBox : public TKvDBControl<TDBLookupListBoxSettings> {
 public:
  explicit TKvDBLookupListBox(TObjectType type = otDBLookupListBox);
  QListWidget* List() const { return list_; }
  QString ListDataSetName() const override { return Settings.Lookup.ListDataSetName; }
  void BindData(TDataSource* source, TDataSource* listSource) override;
  TDBLookupList& Lookup() { return lookup_; }

 protected:
  void Apply() override;
  void Refresh() override;

 private:
  void Fill();
  void ShowCurrent();

  TDBLookupList lookup_{link_, Settings.Lookup};

 private:
  QPointer<TClickArea<TKvControl<QListWidget>>> list_;
  TLiveFont font_;
  TLiveColor color_{clWindow};
  bool applying_ = false;
};

// The lookup combo's widget: its drop-down is placed by the stored alignment (left, right
// or centred on the box) when it is wider than the box.
class TDBLookupComboWidget : public TKvControl<QComboBox> {
 public:
  TDropDownAlign Align = daLeft;
  void showPopup() override;
};

class TKvDBLookupComboBox : public TKvDBControl<TDBLookupComboBoxSettings> {
 public:
  explicit TKvDBLookupComboBox(TObjectType type = otDBLookupComboBox);
  QComboBox* Combo() const { return combo_; }
  QString ListDataSetName() const override { return Settings.Lookup.ListDataSetName; }
  void BindData(TDataSource* source, TDataSource* listSource) override;
  TDBLookupList& Lookup() { return lookup_; }

 protected:
  void Apply() override;
  void Refresh() override;

 private:
  void Fill();
  void ShowCurrent();

  TDBLookupList lookup_{link_, Settings.Lookup};

 private:
  QPointer<TDBLookupComboWidget> combo_;
  TLiveFont font_;
  TLiveColor color_{clWindow};
  bool applying_ = false;
};

}  // namespace ovaro
