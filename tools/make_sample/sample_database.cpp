/*
 * Builds the sample SQLite database: a customers table from a fixed list and an orders table
 * generated by a seeded linear congruential generator, so every run writes the same rows.
 * MakeOrders draws each order's fields from TRows. Fill creates both tables, derives each
 * customer's balance from their orders and inserts all rows in one transaction.
 * WriteSampleDatabase fills a temporary file next to the target through a uniquely named
 * connection, and replaces the target only when that succeeds. SampleCustomerNames lists the names
 * in the same order as the ids.
 */
#include "sample_database.h"

#include <QDate>
#include <QFile>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QUuid>
#include <cmath>
#include <cstdint>
#include <vector>

namespace ovaro::sample {
namespace {

// A customer's position in kCustomers plus one is its id in the table.
struct TCustomer {
  const char* name;
  const char* city;
  double creditLimit;
};

const TCustomer kCustomers[kSampleCustomers] = {
    {"Anna Berger", "Vienna", 5000},     {"Carlos Mendes", "Lisbon", 8000},  {"Dana Whitfield", "Leeds", 3000},
    {"Elif Kaya", "Izmir", 6000},        {"Farid Haddad", "Lyon", 4500},     {"Greta Lindqvist", "Uppsala", 7000},
    {"Hiro Tanaka", "Osaka", 10000},     {"Ines Moreau", "Ghent", 2500},     {"Jonas Keller", "Basel", 9000},
    {"Kofi Mensah", "Accra", 3500},      {"Lena Novak", "Brno", 5500},       {"Marta Rossi", "Turin", 4000},
};

struct TProduct {
  const char* name;
  double unitPrice;
};

const TProduct kProducts[] = {
    {"Copy paper (box)", 24.90}, {"Toner cartridge", 79.00}, {"Desk lamp", 35.50},   {"Office chair", 189.00},
    {"Notebooks (10)", 12.40},   {"USB hub", 19.99},         {"Monitor 24 inch", 149.00}, {"Stapler", 8.75},
};

// A small linear congruential generator: the same rows on every machine and run.
class TRows {
 public:
  // One LCG step, wrapping modulo 2^64 as unsigned arithmetic. The top 31 bits (state >> 33) are
  // then taken modulo bound, which must be positive.
  int Next(int bound) {
    state_ = state_ * 6364136223846793005ULL + 1442695040888963407ULL;
    return static_cast<int>((state_ >> 33) % static_cast<uint64_t>(bound));
  }

 private:
  // A fixed seed, so the sequence, and every generated row, is the same each run.
  uint64_t state_ = 2026;
};

struct TOrder {
  int customer;
  QDate date;
  int product;
  int quantity;
  double discount;
};

// Rounds to two decimals, for example 40.126 becomes 4012.6, then 4013, then 40.13.
double Cents(double value) { return std::round(value * 100.0) / 100.0; }

std::vector<TOrder> MakeOrders() {
  TRows rows;
  std::vector<TOrder> orders;
  const QDate first(2026, 1, 5);
  for (int i = 0; i < kSampleOrders; ++i) {
    TOrder o;
    // Every customer has at least two orders; the rest go anywhere.
    o.customer = i < 2 * kSampleCustomers ? i % kSampleCustomers + 1 : rows.Next(kSampleCustomers) + 1;
    // Order i falls 4i to 4i+3 days after the first date, so the dates never go back by more than
    // three days.
    o.date = first.addDays(i * 4 + rows.Next(4));  // January to June
    o.product = rows.Next(static_cast<int>(std::size(kProducts)));
    o.quantity = 1 + rows.Next(6);
    // Roughly one order in three gets a discount of 5, 10 or 15. The second draw happens only
    // then, which also shifts the later draws.
    o.discount = rows.Next(3) == 0 ? 5.0 * (1 + rows.Next(3)) : 0.0;
    orders.push_back(o);
  }
  return orders;
}

// On failure, stores the driver's error text; error must not be null.
bool Exec(QSqlQuery& q, const QString& sql, QString* error) {
  if (q.exec(sql)) return true;
  *error = q.lastError().text();
  return false;
}

bool Fill(QSqlDatabase& db, QString* error) {
  QSqlQuery q(db);
  // Both tables are created before the transaction begins.
  if (!Exec(q,
            QStringLiteral("create table customers (id integer primary key, name varchar(40) not null, "
                           "city varchar(30), phone varchar(20), credit_limit real, balance real)"),
            error) ||
      !Exec(q,
            QStringLiteral("create table orders (id integer primary key, customer_id integer not null "
                           "references customers(id), order_date date, product varchar(30), quantity integer, "
                           "unit_price real, discount real)"),
            error))
    return false;
  const std::vector<TOrder> orders = MakeOrders();
  // What each customer still owes: the unpaid part of their orders.
  std::vector<double> balance(kSampleCustomers + 1, 0.0);
  for (size_t i = 0; i < orders.size(); ++i) {
    const TOrder& o = orders[i];
    const double total = o.quantity * kProducts[o.product].unitPrice - o.discount;
    // Orders 0, 3, 6 and so on count as paid. For example, two toner cartridges at 79.00 with a
    // discount of 5 add 153.00 to the owner's balance.
    if (i % 3 != 0) balance[o.customer] += total;
  }
  if (!db.transaction()) {
    *error = db.lastError().text();
    return false;
  }
  for (int c = 1; c <= kSampleCustomers; ++c) {
    q.prepare(QStringLiteral("insert into customers values (?, ?, ?, ?, ?, ?)"));
    const TCustomer& customer = kCustomers[c - 1];
    // The phone number ends in c*7, padded to two digits: customer 1 gets 555-0107, customer 12
    // gets 555-0184.
    for (const QVariant& v : QVariantList{c, QString::fromUtf8(customer.name), QString::fromUtf8(customer.city),
                                          QStringLiteral("555-01%1").arg(c * 7, 2, 10, QLatin1Char('0')),
                                          customer.creditLimit, Cents(balance[c])})
      q.addBindValue(v);
    if (!q.exec()) {
      *error = q.lastError().text();
      return false;
    }
  }
  for (size_t i = 0; i < orders.size(); ++i) {
    const TOrder& o = orders[i];
    q.prepare(QStringLiteral("insert into orders values (?, ?, ?, ?, ?, ?, ?)"));
    for (const QVariant& v :
         QVariantList{static_cast<int>(i + 1), o.customer, o.date.toString(Qt::ISODate),
                      QString::fromUtf8(kProducts[o.product].name), o.quantity, kProducts[o.product].unitPrice,
                      o.discount})
      q.addBindValue(v);
    if (!q.exec()) {
      *error = q.lastError().text();
      return false;
    }
  }
  if (!db.commit()) {
    *error = db.lastError().text();
    return false;
  }
  return true;
}

}  // namespace

bool WriteSampleDatabase(const QString& path, QString* error) {
  const QString temporary = path + QStringLiteral(".new");
  // A file left over from an earlier run is removed before writing.
  QFile::remove(temporary);
  // Qt connection names are global to the process; a fresh UUID keeps this one from colliding with
  // another.
  const QString connection = QStringLiteral("sample-writer-") + QUuid::createUuid().toString(QUuid::Id128);
  bool ok = false;
  {
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), connection);
    db.setDatabaseName(temporary);
    if (!db.open()) {
      *error = db.lastError().text();
    } else {
      ok = Fill(db, error);
      db.close();
    }
  }
  // The QSqlDatabase handle has gone out of scope above, as Qt wants before a connection is
  // removed.
  QSqlDatabase::removeDatabase(connection);
  // QFile::rename does not overwrite, so an existing target is removed first.
  if (ok && QFile::exists(path) && !QFile::remove(path)) {
    *error = QStringLiteral("Cannot replace %1.").arg(path);
    ok = false;
  }
  if (ok && !QFile::rename(temporary, path)) {
    *error = QStringLiteral("Cannot write %1.").arg(path);
    ok = false;
  }
  // On any failure the half-written temporary file is removed, and the target keeps whatever it
  // held before.
  if (!ok) QFile::remove(temporary);
  return ok;
}

// In kCustomers order, so the name at position i is customer id i + 1.
QStringList SampleCustomerNames() {
  QStringList names;
  for (const TCustomer& c : kCustomers) names << QString::fromUtf8(c.name);
  return names;
}

}  // namespace ovaro::sample
