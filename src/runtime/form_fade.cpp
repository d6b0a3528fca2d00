/*
 * Lists the blend values a form's fade-in and fade-out pass through, after converting the percent
 * settings to the 0..255 scale; the caller shows each value for one step.
 */
#include "form_fade.h"

#include <algorithm>

namespace ovaro {

int BlendFromAlpha(int32_t formAlpha) {
  const int64_t blend = int64_t(formAlpha) * 255 / 100;
  return static_cast<int>(std::clamp<int64_t>(blend, 0, 255));
}

int FadeStepFromPercent(int32_t stepPercent) {
  const int64_t step = int64_t(stepPercent) * 255 / 100;
  // Anything past 255 ends a fade in one step just as 255 does.
  return static_cast<int>(std::clamp<int64_t>(step, 1, 255));
}

std::vector<int> FadeInSteps(int32_t formAlpha, int32_t stepPercent) {
  const int step = FadeStepFromPercent(stepPercent);
  const int target = BlendFromAlpha(formAlpha);
  std::vector<int> values;
  // Example: alpha 50 gives target 127 and step percent 10 gives 25, so the list is 0, 25, 50, 75,
  // 100, 125.
  for (int v = 0; v < 255; v += step) {
    if (v >= target) break;
    values.push_back(v);
  }
  return values;
}

std::vector<int> FadeOutSteps(int current, int32_t stepPercent) {
  const int step = FadeStepFromPercent(stepPercent);
  std::vector<int> values;
  for (int v = std::min(current, 255); v > 0; v -= step) values.push_back(v);
  return values;
}

}  // namespace ovaro
