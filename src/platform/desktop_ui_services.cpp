/*
 * Carries out the desktop side of the UI services with Qt widget dialogs: message, colour, font,
 * file, login, print and page-setup dialogs, and shell execution. Each dialog first checks
 * CanShowDialogs and otherwise returns its refusal value; message boxes defer to SilentUiServices
 * instead. Request structs supply the starting values and are written back only when the dialog is
 * accepted. Two helpers that open no window, QtFileFilters and PlanShellExecute, turn
 * pipe-separated filters and shell verbs into Qt terms, and ShellExecute only runs the resulting
 * plan.
 */
#include "desktop_ui_services.h"

#include <QApplication>
#include <QColorDialog>
#include <QDesktopServices>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QFontDialog>
#include <QFormLayout>
#include <QLineEdit>
#include <QMessageBox>
#include <QPageSetupDialog>
#include <QPrintDialog>
#include <QPrinter>
#include <QProcess>
#include <QStandardPaths>
#include <QThread>
#include <algorithm>

namespace ovaro {

namespace {

// None, and any value not listed, falls through to NoIcon.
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
// Used in both directions: the request's bit mask becomes Qt buttons, and the clicked Qt button
// becomes the matching mb code again.
constexpr TButtonMap kButtons[] = {
    {mbOk, QMessageBox::Ok},       {mbCancel, QMessageBox::Cancel}, {mbYes, QMessageBox::Yes},
    {mbNo, QMessageBox::No},       {mbAbort, QMessageBox::Abort},   {mbRetry, QMessageBox::Retry},
    {mbIgnore, QMessageBox::Ignore},
};

// A dialog needs the GUI thread and a widget application; anywhere else the silent
// answer stands.
bool CanShowDialogs() {
  // Requires a widget QApplication, not only a QGuiApplication, and a caller on that application's
  // thread.
  return qobject_cast<QApplication*>(QCoreApplication::instance()) &&
         QThread::currentThread() == QCoreApplication::instance()->thread();
}

// The patterns of a filter pair, as Qt separates them.
QStringList FilterPatterns(const QString& patterns) {
  // "*.txt; ;*.log" gives {"*.txt", "*.log"}; an empty result falls back to "*" so that every
  // filter matches something.
  QStringList out;
  for (const QString& p : patterns.split(QLatin1Char(';'), Qt::SkipEmptyParts))
    if (const QString t = p.trimmed(); !t.isEmpty()) out << t;
  if (out.isEmpty()) out << QStringLiteral("*");
  return out;
}

// A text that names a URL rather than a path: a scheme of two letters or more.
bool LooksLikeUrl(const QString& text) {
  // Single-letter schemes and texts starting with '/' count as paths, not URLs.
  const QUrl url(text, QUrl::StrictMode);
  return url.isValid() && url.scheme().size() > 1 && !text.startsWith(QLatin1Char('/'));
}

}  // namespace

QStringList QtFileFilters(const QString& pairs) {
  QStringList filters;
  // A blank filter gives an empty list, and FileDialog then sets no name filters.
  if (pairs.trimmed().isEmpty()) return filters;
  const QStringList parts = pairs.split(QLatin1Char('|'));
  // Parts come in name|patterns pairs, so "Text|*.txt;*.log|All|*" gives "Text (*.txt *.log)" and
  // "All (*)"; a trailing name with no patterns gets "*".
  for (qsizetype i = 0; i < parts.size(); i += 2) {
    const QString name = parts[i].trimmed();
    const QStringList patterns = FilterPatterns(i + 1 < parts.size() ? parts[i + 1] : QString());
    const QString joined = patterns.join(QLatin1Char(' '));
    const qsizetype open = name.lastIndexOf(QLatin1Char('('));
    // A name that already ends with the same patterns in parentheses, such as "Text (*.txt)" with
    // "*.txt", is kept as it is rather than getting them twice; simplified() evens out the spacing
    // first.
    if (open >= 0 && name.endsWith(QLatin1Char(')')) &&
        name.mid(open + 1, name.size() - open - 2).simplified() == joined) {
      filters << name;
    } else if (name.isEmpty()) {
      // A nameless pair shows only its patterns, such as "(*.txt)".
      filters << QStringLiteral("(%1)").arg(joined);
    } else {
      filters << QStringLiteral("%1 (%2)").arg(name, joined);
    }
  }
  return filters;
}

TShellPlan PlanShellExecute(const TShellRequest& request) {
  TShellPlan plan;
  const QString verb = request.verb.trimmed().toLower();
  const QString file = request.file.trimmed();
  // A blank file leaves the plan as default-constructed, which ShellExecute turns into false.
  if (file.isEmpty()) return plan;
  const QFileInfo info(file);
  auto open = [&plan](const QUrl& url) {
    plan.kind = TShellPlan::OpenUrl;
    plan.url = url;
  };
  auto start = [&plan](const QString& program, const QStringList& arguments) {
    plan.kind = TShellPlan::StartProgram;
    plan.program = program;
    plan.arguments = arguments;
  };
  // For open, the checks run in order: URL, then an executable file started with its parameters
  // split like a command line, then any existing path handed to its default handler, then a bare
  // name looked up on PATH. A missing path containing '/' gets no plan.
  if (verb.isEmpty() || verb == QLatin1String("open")) {
    if (LooksLikeUrl(file)) open(QUrl(file));
    else if (info.isFile() && info.isExecutable()) start(info.absoluteFilePath(), QProcess::splitCommand(request.parameters));
    else if (info.exists()) open(QUrl::fromLocalFile(info.absoluteFilePath()));
    else if (!file.contains(QLatin1Char('/')))
      if (const QString found = QStandardPaths::findExecutable(file); !found.isEmpty())
        start(found, QProcess::splitCommand(request.parameters));
  } else if (verb == QLatin1String("explore")) {
    // Exploring a file opens the folder that contains it.
    if (info.isDir()) open(QUrl::fromLocalFile(info.absoluteFilePath()));
    else if (info.exists()) open(QUrl::fromLocalFile(info.absolutePath()));
  } else if (verb == QLatin1String("print")) {
    // Printing hands the file to lp; the request's parameters are not passed on.
    if (info.isFile()) start(QStringLiteral("lp"), {info.absoluteFilePath()});
  }
  return plan;
}

int DesktopUiServices::MessageBox(const TMessageRequest& request) {
  if (!CanShowDialogs()) return SilentUiServices().MessageBox(request);

  QMessageBox box(ToQtIcon(request.icon), request.title, request.text);
  QMessageBox::StandardButtons buttons;
  for (const auto& b : kButtons)
    if (request.buttons & b.ours) buttons |= b.qt;
  // When no requested bit matches the table, Ok alone is shown so the box always has a button.
  if (!buttons) buttons = QMessageBox::Ok;
  box.setStandardButtons(buttons);
  const int result = box.exec();
  for (const auto& b : kButtons)
    if (result == b.qt) return b.ours;
  // A result that is not in the table becomes mbCancel when Cancel was offered, and mbOk
  // otherwise.
  return (request.buttons & mbCancel) ? mbCancel : mbOk;
}

bool DesktopUiServices::SelectColor(QColor* inOut, const QString& title) {
  if (!inOut || !CanShowDialogs()) return false;
  // An invalid starting colour is replaced with black; a cancelled dialog returns an invalid
  // colour, so false is returned and *inOut is left unchanged.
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
  // When a user name is already filled in, focus starts on the password field.
  if (!user->isEmpty()) passwordEdit->setFocus();
  // On cancel, both user and password keep their old values.
  if (dialog.exec() != QDialog::Accepted) return false;
  *user = userEdit->text();
  *password = passwordEdit->text();
  return true;
}

bool DesktopUiServices::FileDialog(TFileDialogRequest* request) {
  if (!request || !CanShowDialogs()) return false;
  QFileDialog dialog(QApplication::activeWindow(), request->title, request->initialDir);
  dialog.setAcceptMode(request->save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
  dialog.setFileMode(request->save ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
  const QStringList filters = QtFileFilters(request->filter);
  if (!filters.isEmpty()) {
    dialog.setNameFilters(filters);
    // filterIndex is 1-based and clamped to the list: 0 selects the first filter, and 5 with two
    // filters selects the second.
    const qsizetype index = std::clamp<qsizetype>(request->filterIndex - 1, 0, filters.size() - 1);
    dialog.selectNameFilter(filters[index]);
  }
  if (!request->defaultExt.isEmpty()) dialog.setDefaultSuffix(request->defaultExt);
  if (!request->fileName.isEmpty()) dialog.selectFile(request->fileName);
  if (dialog.exec() != QDialog::Accepted) return false;
  const QStringList chosen = dialog.selectedFiles();
  if (chosen.isEmpty()) return false;
  // Only the first selected file is kept; filterIndex is written back 1-based, and only when the
  // chosen filter is one of ours.
  request->fileName = chosen.first();
  if (const qsizetype index = filters.indexOf(dialog.selectedNameFilter()); index >= 0)
    request->filterIndex = static_cast<int>(index) + 1;
  return true;
}

bool DesktopUiServices::SelectFont(QFont* inOut, const QString& title) {
  if (!inOut || !CanShowDialogs()) return false;
  bool accepted = false;
  // Acceptance is reported only through the accepted flag.
  const QFont picked = QFontDialog::getFont(&accepted, *inOut, QApplication::activeWindow(), title);
  if (!accepted) return false;
  *inOut = picked;
  return true;
}

// The show command has no meaning for the handlers Linux starts; it is not passed on.
bool DesktopUiServices::ShellExecute(const TShellRequest& request) {
  const TShellPlan plan = PlanShellExecute(request);
  switch (plan.kind) {
    case TShellPlan::OpenUrl: return QDesktopServices::openUrl(plan.url);
    case TShellPlan::StartProgram: return QProcess::startDetached(plan.program, plan.arguments);
    case TShellPlan::None: break;
  }
  return false;
}

int DesktopUiServices::ExecDialog(QObject* dialog) {
  auto* d = qobject_cast<QDialog*>(dialog);
  // A non-QDialog object, or no way to show dialogs, counts as rejected without anything being
  // shown.
  if (!d || !CanShowDialogs()) return kDialogRejected;
  return d->exec() == QDialog::Accepted ? kDialogAccepted : kDialogRejected;
}

bool DesktopUiServices::PrintDialog(TPrintRequest* request, bool print) {
  if (!request || !CanShowDialogs()) return false;
  QPrinter printer;
  if (!request->printerName.isEmpty()) printer.setPrinterName(request->printerName);
  if (!request->outputFileName.isEmpty()) printer.setOutputFileName(request->outputFileName);
  // A copy count below 1 is raised to 1.
  printer.setCopyCount(std::max(1, request->copies));
  printer.setPageOrientation(request->landscape ? QPageLayout::Landscape : QPageLayout::Portrait);
  // A positive fromPage asks for a page range; toPage is raised to at least fromPage.
  if (request->fromPage > 0) {
    printer.setPrintRange(QPrinter::PageRange);
    printer.setFromTo(request->fromPage, std::max(request->fromPage, request->toPage));
  }
  if (print) {
    QPrintDialog dialog(&printer, QApplication::activeWindow());
    if (!request->title.isEmpty()) dialog.setWindowTitle(request->title);
    // maxPage is likewise raised to at least minPage.
    dialog.setMinMax(request->minPage, std::max(request->minPage, request->maxPage));
    dialog.setOption(QAbstractPrintDialog::PrintPageRange);
    if (dialog.exec() != QDialog::Accepted) return false;
  } else {
    QPageSetupDialog dialog(&printer, QApplication::activeWindow());
    if (!request->title.isEmpty()) dialog.setWindowTitle(request->title);
    if (dialog.exec() != QDialog::Accepted) return false;
  }
  request->printerName = printer.printerName();
  // The output file is reported only for PDF output; otherwise it is written back as empty.
  request->outputFileName = printer.outputFormat() == QPrinter::PdfFormat ? printer.outputFileName() : QString();
  request->copies = printer.copyCount();
  const bool range = printer.printRange() == QPrinter::PageRange;
  // With no page range, both pages become 0, the same form that requests all pages on the way in.
  request->fromPage = range ? printer.fromPage() : 0;
  request->toPage = range ? printer.toPage() : 0;
  request->landscape = printer.pageLayout().orientation() == QPageLayout::Landscape;
  return true;
}

}  // namespace ovaro
