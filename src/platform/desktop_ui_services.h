#pragma once
// The desktop implementation of the UI services seam: real Qt message boxes and dialogs.

#include "ui_services.h"

namespace ovaro {

class DesktopUiServices : public UiServices {
 public:
  int MessageBox(const TMessageRequest& request) override;
  bool SelectColor(QColor* inOut, const QString& title) override;
  bool Login(QString* user, QString* password, const QString& title) override;
};

}  // namespace ovaro
