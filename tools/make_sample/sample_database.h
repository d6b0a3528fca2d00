#pragma once
// The sample application's database: an SQLite file of customers and their orders,
// enough rows over several months for forms, charts and reports to have something to
// show. The rows come from a fixed generator, so every run writes the same data.

#include <QString>
#include <QStringList>

namespace ovaro::sample {

inline constexpr int kSampleCustomers = 12;
inline constexpr int kSampleOrders = 40;

// Writes the database to path, replacing an existing file only once the new one is
// complete. False with *error set when it cannot.
bool WriteSampleDatabase(const QString& path, QString* error);

// The customers' names in the order of their ids, as the database holds them.
QStringList SampleCustomerNames();

}  // namespace ovaro::sample
