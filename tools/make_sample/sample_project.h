#pragma once
// The sample application: a desktop project on the sample database, designed through
// the same form, component and writer code the designer uses.
//
//   start:        open the connection "SampleDB" (".\sample.db", beside the project file
//                 in the designer and beside the program at run time)
//   "Customers":  a table of customers with a calculated "Available" (credit limit minus
//                 balance); edits filled after every move, a list of all customers that
//                 finds the one clicked, Prior/Next, "Orders..." and "About" buttons
//   "Orders":     the orders of the customer the first form shows, through a query whose
//                 parameter is read from that form, with a calculated "Total"
//                 (quantity x unit price - discount) and a list filled by a loop

#include <QString>

namespace ovaro::sample {

inline constexpr const char* kSampleConnectionName = "SampleDB";
inline constexpr const char* kSampleDatabaseFile = "sample.db";
inline constexpr const char* kSampleProjectFile = "sample.ovprj";

// Builds the project (replacing the current one) and saves it as projectPath. The
// sample database must already be in the project's folder: the data sets are opened
// while they are designed, as in the designer. The process is set to designer mode for
// the call and put back afterwards. False with *error set when it fails.
bool WriteSampleProject(const QString& projectPath, QString* error);

// Writes the database and then the project into folder.
bool WriteSampleApplication(const QString& folder, QString* error);

// Appends the project file's body to the executable (a copy of the program), which
// then starts as that application.
bool AppendSampleToExecutable(const QString& executablePath, const QString& projectPath, QString* error);

}  // namespace ovaro::sample
