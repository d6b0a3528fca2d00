#pragma once
// The memo: several lines of plain text, stored joined with CR LF.

#include <QPlainTextEdit>

#include "components/inputs/input_widgets.h"

namespace ovaro {

using TMemoWidget = TInputClicks<TKvControl<QPlainTextEdit>>;

class TKvMemo : public TKvSettingsComponent<TKvMemoSettings> {
 public:
  explicit TKvMemo(TObjectType type = otMemo);
  TMemoWidget* Memo() const { return memo_; }

  void SetDesignContent(const QString& name) override;

 protected:
  void Apply() override;
  void Refresh() override;

 private:
  TMemoWidget* memo_;
  TLiveFont font_;
  TLiveColor color_{clWindow};
  QString shownText_;
  bool applying_ = false;
};

// Stored text (CR LF, lone CR or LF between lines) and the widget's (LF only).
QString MemoTextToWidget(const QString& stored);
QString MemoTextToStored(const QString& shown);

}  // namespace ovaro
