#pragma once
// Shared helpers of the component kind tests: saving and loading a component's payload,
// payloads written from a settings struct, and the round-trip check every kind passes.

#include <QByteArray>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <vector>

#include "components/core/kv_component.h"
#include "kinds/core/payload.h"

namespace ovaro::test {

inline QByteArray Save(TKvComponent& c) {
  TMemoryStream s;
  EXPECT_TRUE(c.SaveToStream(&s));
  return s.Data();
}

inline bool Load(TKvComponent& c, const QByteArray& bytes) {
  TMemoryStream s(bytes);
  const bool ok = c.LoadFromStream(&s);
  if (ok) {
    EXPECT_EQ(s.Position(), s.Size()) << "a successful read uses every byte";
  }
  return ok;
}

// Settings with every field away from its default, written through the kind's own
// payload writer.
template <class S>
QByteArray PayloadOf(const S& settings, TPayloadCodes codes) {
  TMemoryStream s;
  EXPECT_TRUE(WritePayload(&s, codes.Save, [&](TStream& out) { return settings.Write(out); }));
  return s.Data();
}

struct TKindCase {
  const char* name;
  std::function<std::unique_ptr<TKvWidgetComponent>()> make;
  std::function<QByteArray()> nonDefault;
};

// Default and all-non-default payloads come back byte for byte, also through a second
// widget, so nothing survives only in the first one's memory.
inline void ExpectPayloadRoundTrips(const std::vector<TKindCase>& cases) {
  for (const TKindCase& k : cases) {
    SCOPED_TRACE(k.name);
    auto fresh = k.make();
    const QByteArray defaults = Save(*fresh);
    ASSERT_GE(defaults.size(), 4);
    EXPECT_EQ(defaults.left(4), QByteArray(4, '\0'));
    auto second = k.make();
    ASSERT_TRUE(Load(*second, defaults));
    EXPECT_EQ(Save(*second), defaults);

    const QByteArray odd = k.nonDefault();
    EXPECT_NE(odd, defaults);
    auto third = k.make();
    ASSERT_TRUE(Load(*third, odd));
    EXPECT_EQ(Save(*third), odd);
    auto fourth = k.make();
    ASSERT_TRUE(Load(*fourth, Save(*third)));
    EXPECT_EQ(Save(*fourth), odd);
  }
}

}  // namespace ovaro::test
