#pragma once
// The blend values a form's fades pass through. A blend value is the window's opacity
// on the 0..255 scale; the stored settings give opacity and fade steps in percent.

#include <cstdint>
#include <vector>

namespace ovaro {

// FormAlpha percent -> blend value: alpha * 255 / 100 (integer division), kept within
// 0..255 (a stored percentage outside 0..100 must not wrap round to another opacity).
int BlendFromAlpha(int32_t formAlpha);
// A fade step in percent -> blend units per step: at least 1, so a step of 0 still ends.
int FadeStepFromPercent(int32_t stepPercent);

// The values a fade-in shows one step (25 ms) each, before it settles on the target:
// 0, S, 2S, ... while below both 255 and the target.
std::vector<int> FadeInSteps(int32_t formAlpha, int32_t stepPercent);
// The values a fade-out shows one step each, from the current value down by S while
// above 0; the window then settles on 0.
std::vector<int> FadeOutSteps(int current, int32_t stepPercent);

}  // namespace ovaro
