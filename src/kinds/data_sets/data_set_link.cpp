/*
 * Ties a data set and its source to a named project connection and opens the data set at a
 * reporting level. Callers go Attach, then ConnectionReady, then Open, and Open hands the display
 * formats to ApplyFieldFormats. ConnectionClosing lets the connection close the data set before
 * the connection goes away.
 */
#include "kinds/data_sets/data_set_link.h"

#include "data/display_format.h"
#include "platform/error_report.h"
#include "platform/process_state.h"
#include "platform/ui_services.h"

namespace ovaro {

// Level 0 never shows anything; any other level shows only when load error boxes are allowed.
bool DataSetMessagesShown(int errorMessage) { return errorMessage != 0 && LoadErrorBoxesAllowed(); }

// The unsigned cast makes negative levels raise: -1 becomes the largest unsigned value, which is
// above 1.
bool DataSetErrorsRaised(int errorMessage) { return static_cast<unsigned>(errorMessage) > 1; }

void ShowDataSetInformation(int errorMessage, const QString& text, bool errorIcon) {
  if (!DataSetMessagesShown(errorMessage)) return;
  ShowMessage(text, QStringLiteral("Information"), errorIcon ? TMsgIcon::Error : TMsgIcon::Information, mbOk);
}

TDBDataSetLink::TDBDataSetLink() : dataSet_(std::make_unique<TDataSet>()), dataSource_(std::make_unique<TDataSource>()) {
  dataSource_->SetDataSet(dataSet_.get());
}

TDBDataSetLink::~TDBDataSetLink() {
  // The source lets go of the data set before it goes (the connection forgets us in
  // the client's own destructor).
  dataSource_.reset();
  dataSet_.reset();
}

void TDBDataSetLink::ConnectionClosing() { dataSet_->Close(); }

// The data set is closed and the old registration dropped first, so closing the previous
// connection no longer reaches this link.
void TDBDataSetLink::Attach(const QString& databaseName) {
  dataSet_->Close();
  if (Connection()) Connection()->UnregisterDataSet(this);
  auto* live = dynamic_cast<TKvDBConnection*>(FindDBConnection(databaseName));
  // A name with no live TKvDBConnection leaves the data set with an empty connection name and the
  // link unregistered.
  dataSet_->SetDatabaseConnectionName(live ? live->QtConnectionName() : QString());
  if (live) live->RegisterDataSet(this);
}

bool TDBDataSetLink::ConnectionReady(const QString& databaseName, int errorMessage) {
  if (databaseName.isEmpty()) {
    ShowDataSetInformation(errorMessage, QStringLiteral("Database property is missing."));
    return false;
  }
  TKvDBConnectionBase* connection = FindDBConnection(databaseName);
  if (!connection) {
    ShowDataSetInformation(errorMessage,
                           QStringLiteral("Database connection can not be found \"%1\".").arg(databaseName));
    return false;
  }
  if (connection->IsConnected()) return true;
  // Only the designer offers to open it; elsewhere the data set just stays closed.
  if (ProcessState().designerMode.load() && errorMessage != 0) {
    const int answer =
        ShowMessage(QStringLiteral("The database connection \"%1\" is not connected. Open it?").arg(databaseName),
                    QStringLiteral("Information"), TMsgIcon::Question, mbYes | mbNo);
    // Declining leaves the connection closed, so the check below returns false.
    if (answer == mbYes) {
      if (auto* live = dynamic_cast<TKvDBConnection*>(connection))
        live->DoOpen(errorMessage);
      else
        connection->Open(true);
    }
  }
  // Checked again rather than assumed: a failed open, a declined offer, level 0 or a non-designer
  // process all end here as false.
  return connection->IsConnected();
}

bool TDBDataSetLink::Open(int errorMessage, const std::function<QString()>& failureText,
                          const std::vector<TFieldFormat>& formats, const TFieldGetText& formHandler) {
  // Above 1, or below 0, any exception from Open passes to the caller untouched and no formats are
  // applied.
  if (DataSetErrorsRaised(errorMessage)) {
    dataSet_->Open();
  } else {
    try {
      dataSet_->Open();
    } catch (const std::exception&) {
      // At level 0 the failure is swallowed and failureText is never called; only level 1 builds
      // the text and shows it.
      if (errorMessage == 1) ShowDataSetInformation(errorMessage, failureText(), true);
      return false;
    }
  }
  // An open that neither threw nor activated the data set returns false without formats.
  if (!dataSet_->Active()) return false;
  ApplyFieldFormats(*dataSet_, formats, formHandler);
  return true;
}

void ApplyFieldFormats(TDataSet& dataSet, const std::vector<TFieldFormat>& formats, const TFieldGetText& formHandler) {
  for (TField* field : dataSet.Fields()) {
    // Every matching entry is applied in turn, so the last one listed is what stays.
    for (const TFieldFormat& format : formats) {
      // Entries without a format are skipped, and names match regardless of case, so "amount"
      // matches "AMOUNT".
      if (format.Format.isEmpty() || format.FieldName.compare(field->FieldName(), Qt::CaseInsensitive) != 0) continue;
      if (formHandler) {
        // The form's handler replaces the pattern: every matching field gets the same handler, and
        // the format text only sets the edit format below.
        field->OnGetText = formHandler;
      } else {
        const QString pattern = format.Format;
        // The pattern is copied into the lambda, so it outlives the formats vector.
        field->OnGetText = [pattern](TField& sender, QString& text, bool displayText) {
          text = displayText ? FormatFieldValue(pattern, sender.Value(), sender.DataType()) : sender.AsString();
        };
      }
      if (IsNumericFieldType(field->DataType())) field->SetEditFormat(format.Format);
    }
  }
}

}  // namespace ovaro
