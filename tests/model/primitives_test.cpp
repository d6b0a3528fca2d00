#include "model/primitives.h"

#include <gtest/gtest.h>

#include "support/scripted_ui.h"

namespace ovaro {
namespace {

TEST(Primitives, EmptyStringIsFourZeroBytes) {
  TMemoryStream s;
  ASSERT_TRUE(WriteStringToStream(&s, QString()));
  EXPECT_EQ(s.Data(), QByteArray(4, '\0'));
}

}  // namespace
}  // namespace ovaro
