#pragma once
// The data-aware text kinds: a label showing a field, a single-line edit and a memo
// editing one.

#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>

#include "components/data_aware/db_control.h"

namespace ovaro {

// A label outlined on the design surface, where it has no data to show.
class TDBTextLabel : public TClickArea<TKvControl<QLabel>> {
 public:
  using TClickArea<TKvControl<QLabel>>::TClickArea;

 protected:
  void paintEvent(QPaintEvent* e) override;
};

class TKvDBText : public TKvDBControl<TDBTextSettings> {
 public:
  explicit TKvDBText(TObjectType type = otDBText);
  QLabel* Label() const { return label_; }
  void SetDesignContent(const QString& name) override;

 protected:
  void Apply() override;
  void Refresh() override;

 private:
  void Show(TField* field);

  QPointer<TDBTextLabel> label_;
  TLiveFont font_;
  TLiveColor color_{clBtnFace};
};

using TDBEditWidget = TInputClicks<TKvControl<QLineEdit>>;

class TKvDBEdit : public TKvDBControl<TDBEditSettings> {
 public:
  explicit TKvDBEdit(TObjectType type = otDBEdit);
  QLineEdit* Edit() const { return edit_; }
  void SetDesignContent(const QString& name) override;

 protected:
  void Apply() override;
  void Refresh() override;

 private:
  void Show(TField* field);

  QPointer<TDBEditWidget> edit_;
  TLiveFont font_;
  TLiveColor color_{clWindow};
  bool applying_ = false;
};

// The memo's widget: it takes no more typed, pasted or composed text than MaxLength
// characters (0: no limit), a line break counting as the two characters it is stored as.
// Text the program sets is not limited.
class TDBMemoWidget : public TInputClicks<TKvControl<QPlainTextEdit>> {
 public:
  int MaxLength = 0;
  // How many more characters fit when text replaces the selection; -1 without a limit.
  int Room() const;

 protected:
  void keyPressEvent(QKeyEvent* e) override;
  void insertFromMimeData(const QMimeData* source) override;
  void inputMethodEvent(QInputMethodEvent* e) override;
};

class TKvDBMemo : public TKvDBControl<TDBMemoSettings> {
 public:
  explicit TKvDBMemo(TObjectType type = otDBMemo);
  QPlainTextEdit* Memo() const { return memo_; }
  void SetDesignContent(const QString& name) override;

  // Shows the field's text now (a memo without AutoDisplay waits for a double click or
  // Enter).
  void LoadMemo();
  bool MemoLoaded() const { return Settings.AutoDisplay || loadAsked_; }
  // Replaces or extends the text as the user would: the data set goes into edit mode
  // first. False when the field cannot be changed now.
  bool SetMemoText(const QString& text);
  bool AddMemoLine(const QString& line);

 protected:
  void Apply() override;
  void Refresh() override;

 private:
  void Show(TField* field);

  QPointer<TDBMemoWidget> memo_;
  TLiveFont font_;
  TLiveColor color_{clWindow};
  bool applying_ = false;
  bool loadAsked_ = false;
};

}  // namespace ovaro
