#include "desktop_ui_services.h"

#include <QApplication>
#include <QColorDialog>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLineEdit>
#include <QMessageBox>
#include <QThread>

namespace ovaro {

namespace {

QMessageBox::Icon ToQtIcon(TMsgIcon icon) {
  switch (icon) {
    case TMsgIcon::Information: return QMessageBox::Information;
    case TMsgIcon::Warning: return QMessageBox::Warning;
    case TMsgIcon::Error: return QMessageBox::Critical;
    case TMsgIcon::Question: return QMessageBox::Question;
    case TMsgIcon::None: break;
  }
  return QMessageBox::NoIcon;
}

struct TButtonMap {
  int ours;
  QMessageBox::StandardButton qt;
};
constexpr TButtonMap kButtons[] = {
    {mbOk, QMessageBox::Ok},       {mbCancel, QMessageBox::Cancel}, {mbYes, QMessageBox::Yes},
    {mbNo, QMessageBox::No},       {mbAbort, QMessageBox::Abort},   {mbRetry, QMessageBox::Retry},
    {mbIgnore, QMessageBox::Ignore},
};

// A dialog needs the GUI thread and a widget application; anywhere else the silent
// answer stands.
bool CanShowDialogs() {
  return qobject_cast<QApplication*>(QCoreApplication::instance()) &&
         QThread::currentThread() == QCoreApplication::instance()->thread();
}

}  // namespace

int DesktopUiServices::MessageBox(const TMessageRequest& request) {
  if (!CanShowDialogs()) return SilentUiServices().MessageBox(request);

  QMessageBox box(ToQtIcon(request.icon), request.title, request.text);
  QMessageBox::StandardButtons buttons;
  for (const auto& b : kButtons)
    if (request.buttons & b.ours) buttons |= b.qt;
  if (!buttons) buttons = QMessageBox::Ok;
  box.setStandardButtons(buttons);
  const int result = box.exec();
  for (const auto& b : kButtons)
    if (result == b.qt) return b.ours;
  return (request.buttons & mbCancel) ? mbCancel : mbOk;
}

bool DesktopUiServices::SelectColor(QColor* inOut, const QString& title) {
  if (!inOut || !CanShowDialogs()) return false;
  const QColor initial = inOut->isValid() ? *inOut : QColor(Qt::black);
  const QColor picked = QColorDialog::getColor(initial, QApplication::activeWindow(), title);
  if (!picked.isValid()) return false;
  *inOut = picked;
  return true;
}

bool DesktopUiServices::Login(QString* user, QString* password, const QString& title) {
  if (!user || !password || !CanShowDialogs()) return false;
  QDialog dialog(QApplication::activeWindow());
  dialog.setWindowTitle(title);
  auto* form = new QFormLayout(&dialog);
  auto* userEdit = new QLineEdit(*user, &dialog);
  auto* passwordEdit = new QLineEdit(&dialog);
  passwordEdit->setEchoMode(QLineEdit::Password);
  form->addRow(QStringLiteral("&User Name:"), userEdit);
  form->addRow(QStringLiteral("&Password:"), passwordEdit);
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dialog);
  QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
  QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
  form->addRow(buttons);
  if (!user->isEmpty()) passwordEdit->setFocus();
  if (dialog.exec() != QDialog::Accepted) return false;
  *user = userEdit->text();
  *password = passwordEdit->text();
  return true;
}

}  // namespace ovaro
