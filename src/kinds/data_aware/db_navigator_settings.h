#pragma once
// The stored settings of the data navigator: which buttons show, their hints, and
// whether deleting asks first. Widget-free, so the web navigator reads the same payload.

#include <QString>
#include <QStringList>
#include <cstdint>

#include "kinds/core/payload.h"
#include "platform/byte_stream.h"

namespace ovaro {

inline constexpr TPayloadCodes kDBNavigatorCodes{4059, 4060};

enum TNavigateBtn : uint8_t {
  nbFirst = 0,
  nbPrior = 1,
  nbNext = 2,
  nbLast = 3,
  nbInsert = 4,
  nbDelete = 5,
  nbEdit = 6,
  nbPost = 7,
  nbCancel = 8,
  nbRefresh = 9,
};
inline constexpr int kNavigateButtonCount = 10;

constexpr uint16_t NavigateButtonBit(TNavigateBtn b) { return static_cast<uint16_t>(1u << b); }
inline constexpr uint16_t kAllNavigateButtons = (1u << kNavigateButtonCount) - 1;

struct TDBNavigatorSettings {
  bool ConfirmDelete = true;
  QString DataSetName;
  // One hint a button, in button order; missing lines leave the button's own hint.
  QStringList Hints;
  bool TabStop = false;
  uint16_t VisibleButtons = kAllNavigateButtons;

  bool Shows(TNavigateBtn b) const { return (VisibleButtons & NavigateButtonBit(b)) != 0; }

  bool Write(TStream& s) const;
  bool Read(TStream& s);
  bool operator==(const TDBNavigatorSettings&) const = default;
};

}  // namespace ovaro
