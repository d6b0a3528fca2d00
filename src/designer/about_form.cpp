#include "about_form.h"

#include <QDialogButtonBox>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>

#include "designer_icons.h"
#include "platform/executable_identity.h"

namespace ovaro {

namespace {

// Names the running program's own executable through the Linux proc filesystem, so the version
// block read is that of this process.
QString OwnExecutable() { return QStringLiteral("/proc/self/exe"); }

}  // namespace

QString ProgramVersionText() { return ExecutableVersionString(OwnExecutable(), QStringLiteral("FileVersion")); }

QString ProgramCopyrightText() { return ExecutableVersionString(OwnExecutable(), QStringLiteral("LegalCopyright")); }

TAboutForm::TAboutForm(const QString& version, const QString& copyright, const QString& website, QWidget* parent)
    : QDialog(parent) {
  setObjectName(QStringLiteral("AboutForm"));
  setWindowTitle(QStringLiteral("About Ovaro"));
  setModal(true);

  auto* icon = new QLabel(this);
  icon->setPixmap(DesignerIcon(QStringLiteral("project")).pixmap(48, 48));
  auto* name = new QLabel(QStringLiteral("<b style='font-size:16pt'>Ovaro</b>"), this);
  auto* what = new QLabel(QStringLiteral("A visual builder of database applications"), this);
  // An empty version, which ProgramVersionText gives for a program without a version block, reads
  // as "Version unknown".
  version_ = new QLabel(QStringLiteral("Version ") + (version.isEmpty() ? QStringLiteral("unknown") : version), this);
  version_->setObjectName(QStringLiteral("VersionLabel"));
  version_->setTextInteractionFlags(Qt::TextSelectableByMouse);
  auto* qt = new QLabel(QStringLiteral("Qt ") + QString::fromLatin1(qVersion()), this);
  auto* rights = new QLabel(copyright, this);
  // The address is escaped before it goes into the markup, both as the link target and as its
  // text, so quotes or angle brackets in it cannot break the link.
  auto* link = new QLabel(QStringLiteral("<a href=\"%1\">%1</a>").arg(website.toHtmlEscaped()), this);
  link->setTextFormat(Qt::RichText);
  link->setOpenExternalLinks(true);

  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok, this);
  buttons->button(QDialogButtonBox::Ok)->setDefault(true);
  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);

  auto* grid = new QGridLayout(this);
  // The icon spans rows 0 to 4 of column 0. The six labels fill rows 0 to 5 of column 1, which
  // leaves row 6 for the buttons across both columns.
  grid->addWidget(icon, 0, 0, 5, 1, Qt::AlignTop);
  int row = 0;
  for (QLabel* label : {name, what, version_, qt, rights, link}) grid->addWidget(label, row++, 1);
  grid->addWidget(buttons, row, 0, 1, 2);
  grid->setHorizontalSpacing(16);
}

}  // namespace ovaro
