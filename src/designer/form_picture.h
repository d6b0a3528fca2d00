#pragma once
// The right area's picture of the form loaded in the designer: the live form drawn as it
// will show at run time, inside a window frame with its caption. The editing surface
// takes this place once it exists.

#include <QImage>
#include <QWidget>

namespace ovaro {

class TKivoForm;

class TFormPicture : public QWidget {
  Q_OBJECT

 public:
  explicit TFormPicture(QWidget* parent = nullptr);

  // Takes a new picture of the form and takes its outer size.
  void UpdateForm(TKivoForm& form);
  const QImage& Picture() const { return picture_; }

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  QImage picture_;
};

}  // namespace ovaro
