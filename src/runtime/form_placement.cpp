#include "form_placement.h"

#include <array>

namespace ovaro {

namespace {

// Where an edge of the window goes along one axis, and which size a rule changes.
enum TEdgeRule : uint8_t { erNear, erCentre, erFar, erOffset };
enum TSizeRule : uint8_t { srNone, srFullWidth, srFullHeight };

struct TPlacementRule {
  TEdgeRule Left, Top;
  TSizeRule Size;
};

// One row per TFormPosition, in ordinal order.
constexpr std::array<TPlacementRule, 14> kRules{{
    {erOffset, erOffset, srNone},   // fpDesigned
    {erCentre, erCentre, srNone},   // fpCenter
    {erNear, erCentre, srNone},     // fpLeftCenter
    {erCentre, erNear, srNone},     // fpTopCenter
    {erFar, erCentre, srNone},      // fpRightCenter
    {erCentre, erFar, srNone},      // fpBottomCenter
    {erNear, erNear, srFullHeight}, // fpLeft
    {erNear, erNear, srFullWidth},  // fpTop
    {erFar, erNear, srFullHeight},  // fpRight
    {erNear, erFar, srFullWidth},   // fpBottom
    {erNear, erNear, srNone},       // fpLeftTopCorner
    {erFar, erNear, srNone},        // fpTopRightCorner
    {erFar, erFar, srNone},         // fpRightBottomCorner
    {erNear, erFar, srNone},        // fpBottomLeftCorner
}};

// The near edge of a window of the given extent on [low, high) with margin m. Integer
// division truncates toward zero, also when the window is larger than the range.
int Edge(TEdgeRule rule, int low, int high, int extent, int m, int offset) {
  switch (rule) {
    case erNear:
      return low + m;
    case erCentre:
      return low + (high - low - extent) / 2;
    case erFar:
      return high - extent - m;
    case erOffset:
    default:
      return low + m + offset;
  }
}

}  // namespace

QRect ComputeFormPlacement(const TFormPlacementRequest& q) {
  // A placement this program does not know leaves the window where it is.
  if (q.Position >= kRules.size()) return q.Current;
  const TPlacementRule rule = kRules[q.Position];
  // Right and bottom are exclusive edges, as the reference rectangles are measured.
  const int rl = q.Reference.x(), rt = q.Reference.y();
  const int rr = rl + q.Reference.width(), rb = rt + q.Reference.height();
  const int m = q.Margin;
  int w = q.Current.width(), h = q.Current.height();
  // Left first, then top, with the size the window has; the size changes come last.
  const int left = Edge(rule.Left, rl, rr, w, m, q.X);
  const int top = Edge(rule.Top, rt, rb, h, m, q.Y);
  if (rule.Size == srFullWidth) w = rr - rl - 2 * m;
  if (rule.Size == srFullHeight) h = rb - rt - 2 * m;
  return QRect(left, top, w, h);
}

}  // namespace ovaro
