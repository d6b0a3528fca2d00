#pragma once
// The about box: the program's name, version and copyright from its own version block.

#include <QDialog>

class QLabel;

namespace ovaro {

class TAboutForm : public QDialog {
  Q_OBJECT

 public:
  // version and copyright as the running program carries them; website is linked.
  TAboutForm(const QString& version, const QString& copyright, const QString& website, QWidget* parent = nullptr);
  QLabel* VersionLabel() const { return version_; }

 private:
  QLabel* version_ = nullptr;
};

// The version text of the running program ("0.1.0.0"), read from its version block;
// empty when it has none.
QString ProgramVersionText();
QString ProgramCopyrightText();

}  // namespace ovaro
