/*
 * Tests the payload that a connection saves and loads, the base class defaults, the boxes shown
 * for damaged payloads and a null stream, and the connection list with its factory, name lookup
 * and per-thread override.
 */
#include "model/db_connection.h"

#include <gtest/gtest.h>

#include <thread>

#include "platform/error_report.h"
#include "support/fixture_builder.h"
#include "support/scripted_ui.h"
#include "support/test_connection.h"

namespace ovaro {
namespace {

using test::Bytes;
using test::ErrorCodeEnding;

class DBConnection : public ::testing::Test {
 protected:
  // The connection list and the factory persist beyond a single test, so both are reset here to
  // keep one test's entries and factory out of the next.
  void TearDown() override {
    DBConnections().clear();
    SetDBConnectionFactory(nullptr);
  }
};

TEST_F(DBConnection, PayloadGoldenBytesWriteTheLiveConnectedState) {
  test::TTestDBConnection c;
  c.Settings.DBConnectionName = QStringLiteral("N");
  c.Settings.DBConnectionString = QStringLiteral("db");
  c.Settings.DBConnectionType = dctFile;
  c.Settings.ConnectionTimeout = 30;
  c.Settings.LoginPrompt = true;
  c.Settings.DBConnected = false;  // the stored flag is not what is written...
  c.Connected = true;              // ...the live state is
  TMemoryStream s;
  ASSERT_TRUE(c.SaveToStream(&s));
  const QByteArray expected =
      Bytes({0, 0, 0, 0, 1, 0, 0, 0, 'N', 0, 2, 0, 0, 0, 'd', 0, 'b', 0, 1, 30, 0, 0, 0, 1, 1});
  EXPECT_EQ(s.Data().toHex(' '), expected.toHex(' '));

  test::TTestDBConnection back;
  // Saving leaves the stream at its end, so it is rewound before loading.
  s.Seek(0);
  // Loading puts the saved live state into Settings.DBConnected without opening: OpenCalls stays 0
  // and the connection is not connected.
  ASSERT_TRUE(back.LoadFromStream(&s));
  EXPECT_EQ(back.Settings.DBConnectionName, QStringLiteral("N"));
  EXPECT_EQ(back.Settings.DBConnectionString, QStringLiteral("db"));
  EXPECT_EQ(back.Settings.DBConnectionType, dctFile);
  EXPECT_EQ(back.Settings.ConnectionTimeout, 30);
  EXPECT_TRUE(back.Settings.LoginPrompt);
  EXPECT_TRUE(back.Settings.DBConnected);
  EXPECT_EQ(back.OpenCalls, 0);  // reading never opens
  EXPECT_FALSE(back.IsConnected());
}

TEST_F(DBConnection, BaseClassDefaultsAndBehaviour) {
  TKvDBConnectionBase c;
  EXPECT_EQ(c.Settings.DBConnectionType, dctAccess);
  EXPECT_EQ(c.Settings.ConnectionTimeout, 15);
  EXPECT_FALSE(c.Settings.LoginPrompt);
  EXPECT_FALSE(c.Open(true));
  EXPECT_FALSE(c.IsConnected());
  TMemoryStream s;
  ASSERT_TRUE(c.SaveToStream(&s));
  // A base connection with empty name and string writes a payload exactly kMinDBConnectionBytes
  // long.
  EXPECT_EQ(s.Size(), kMinDBConnectionBytes);
}

TEST_F(DBConnection, DamagedPayloads) {
  struct Case {
    const char* name;
    QByteArray bytes;
    QString text;
  };
  // Version 1 shows the data-version text alone. The 13-byte truncated payload shows the system
  // message for kErrTruncated, a space, then the error code ending built with the load code.
  const Case cases[] = {
      {"version 1", Bytes({1, 0, 0, 0}), QString::fromLatin1(kDataVersionErrorText)},
      {"truncated", Bytes({0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 2}),
       SystemErrorMessage(kErrTruncated) +
           QStringLiteral(" ") + ErrorCodeEnding(kErrTruncated, kCodeDBConnectionLoad)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    test::ScopedScriptedUi ui;
    TKvDBConnectionBase conn;
    TMemoryStream s(c.bytes);
    EXPECT_FALSE(conn.LoadFromStream(&s));
    ASSERT_EQ(ui.requests().size(), 1u);
    EXPECT_EQ(ui.requests()[0].text, c.text);
  }
  test::ScopedScriptedUi ui;
  TKvDBConnectionBase conn;
  EXPECT_FALSE(conn.SaveToStream(nullptr));
  ASSERT_EQ(ui.requests().size(), 1u);
  // Saving to a null stream fails with one box whose text ends with the save code in "/code)."
  // form.
  EXPECT_TRUE(ui.requests()[0].text.endsWith(QStringLiteral("/%1).").arg(kCodeDBConnectionSave)));
}

TEST_F(DBConnection, FactoryMakesTheInstalledClass) {
  // typeid on the dereferenced result gives the dynamic class of what the factory made.
  EXPECT_EQ(typeid(*NewDBConnection()), typeid(TKvDBConnectionBase));
  {
    test::ScopedTestConnections factory;
    EXPECT_EQ(typeid(*NewDBConnection()), typeid(test::TTestDBConnection));
  }
  // Leaving the scope of the installer brings back the base-class factory.
  EXPECT_EQ(typeid(*NewDBConnection()), typeid(TKvDBConnectionBase));
  // A factory that gives nothing still gives a connection.
  SetDBConnectionFactory([] { return std::unique_ptr<TKvDBConnectionBase>(); });
  // TearDown later removes this null-returning factory so it does not affect other tests.
  EXPECT_NE(NewDBConnection(), nullptr);
}

TEST_F(DBConnection, FindIsExactAndFirstInListOrder) {
  auto add = [](const QString& name, const QString& string) {
    auto c = std::make_unique<TKvDBConnectionBase>();
    c->Settings.DBConnectionName = name;
    c->Settings.DBConnectionString = string;
    DBConnections().push_back(std::move(c));
  };
  add(QStringLiteral("Main"), QStringLiteral("first"));
  add(QStringLiteral("Other"), QStringLiteral("x"));
  add(QStringLiteral("Main"), QStringLiteral("second"));
  ASSERT_NE(FindDBConnection(QStringLiteral("Main")), nullptr);
  // Of the two "Main" entries the first in list order is returned. Matching is case-sensitive and
  // does not trim, and an empty name finds nothing here.
  EXPECT_EQ(FindDBConnection(QStringLiteral("Main"))->Settings.DBConnectionString, QStringLiteral("first"));
  EXPECT_EQ(FindDBConnection(QStringLiteral("main")), nullptr);
  EXPECT_EQ(FindDBConnection(QStringLiteral("Main ")), nullptr);
  EXPECT_EQ(FindDBConnection(QString()), nullptr);
}

TEST_F(DBConnection, NamesListEveryConnectionInOrderAfterEmptyingTheList) {
  QStringList names{QStringLiteral("left over")};
  GetDBConnectionNames(names);
  // GetDBConnectionNames clears its output first, so with no connections the left-over entry is
  // gone.
  EXPECT_TRUE(names.isEmpty());
  for (const char* name : {"Main", "", "Other", "Main"}) {
    auto c = std::make_unique<TKvDBConnectionBase>();
    c->Settings.DBConnectionName = QString::fromLatin1(name);
    DBConnections().push_back(std::move(c));
  }
  names = QStringList{QStringLiteral("left over")};
  GetDBConnectionNames(names);
  // Empty names and duplicates are listed as they stand, in list order.
  EXPECT_EQ(names, (QStringList{"Main", "", "Other", "Main"}));
}

TEST_F(DBConnection, EachThreadCanHaveItsOwnList) {
  auto shared = std::make_unique<TKvDBConnectionBase>();
  shared->Settings.DBConnectionName = QStringLiteral("Shared");
  DBConnections().push_back(std::move(shared));

  TDBConnectionList sessionList;
  // sawShared starts true so that only a real null result from the lookup inside the thread can
  // make it false.
  bool sawOwn = false, sawShared = true;
  std::thread session([&] {
    // The override redirects DBConnections() on this thread only. The list stays owned by the
    // test, and the entry added on the thread lands in it.
    SetThreadConnectionList(&sessionList);
    auto own = std::make_unique<TKvDBConnectionBase>();
    own->Settings.DBConnectionName = QStringLiteral("Session");
    DBConnections().push_back(std::move(own));
    sawOwn = FindDBConnection(QStringLiteral("Session")) != nullptr;
    sawShared = FindDBConnection(QStringLiteral("Shared")) != nullptr;
    SetThreadConnectionList(nullptr);
  });
  // The thread must be joined before its flags and sessionList are read.
  session.join();
  EXPECT_TRUE(sawOwn);
  EXPECT_FALSE(sawShared);
  ASSERT_EQ(sessionList.size(), 1u);
  // The main thread's list still holds only the shared entry.
  EXPECT_EQ(DBConnections().size(), 1u);
  EXPECT_EQ(FindDBConnection(QStringLiteral("Session")), nullptr);

  // On this thread too: set and back again.
  SetThreadConnectionList(&sessionList);
  EXPECT_EQ(&DBConnections(), &sessionList);
  SetThreadConnectionList(nullptr);
  EXPECT_NE(&DBConnections(), &sessionList);
}

}  // namespace
}  // namespace ovaro
