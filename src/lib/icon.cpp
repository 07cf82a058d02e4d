// The built-in window icon: a bitcoin-orange rounded square with a white "V".
#include <algorithm>
#include <cmath>

#include "config.hpp"

namespace vantrel {

namespace {

// Distance from point P to segment AB: t projects P onto AB and is clamped to [0,1], so points
// beyond either end measure to the nearer endpoint.
float segment_distance(float px, float py, float ax, float ay, float bx, float by) {
  const float vx = bx - ax, vy = by - ay;
  const float t = std::clamp(((px - ax) * vx + (py - ay) * vy) / (vx * vx + vy * vy), 0.0f, 1.0f);
  return std::hypot(px - (ax + t * vx), py - (ay + t * vy));
}

}  // namespace

// Fills a 64×64 RGBA buffer, row-major with four bytes per pixel, sampling each pixel at its
// centre.
shell::Icon window_icon() {
  constexpr int kSize = 64;
  constexpr float kRadius = 14, kStroke = 5.5f;
  shell::Icon icon{kSize, kSize, std::vector<std::uint8_t>(kSize * kSize * 4)};
  for (int y = 0; y < kSize; ++y) {
    for (int x = 0; x < kSize; ++x) {
      const float px = x + 0.5f, py = y + 0.5f;
      // Coverage of the rounded square, anti-aliased over one pixel.
      const float cx = std::clamp(px, kRadius, kSize - kRadius), cy = std::clamp(py, kRadius, kSize - kRadius);
      // For example, corner pixel (0,0) samples (0.5,0.5), clamps to (14,14), lies about 5.1
      // outside, so fill is 0.
      const float outside = std::hypot(px - cx, py - cy) - kRadius;
      const float fill = std::clamp(0.5f - outside, 0.0f, 1.0f);
      // The "V" is two strokes meeting at (32,47), so v is the distance to the nearer one.
      const float v = std::min(segment_distance(px, py, 19, 18, 32, 47), segment_distance(px, py, 45, 18, 32, 47));
      const float mark = std::clamp(kStroke / 2 + 0.5f - v, 0.0f, 1.0f);
      std::uint8_t* p = &icon.rgba[(y * kSize + x) * 4];
      // Each channel blends the orange toward white by the mark's coverage, while alpha depends
      // only on the square.
      p[0] = static_cast<std::uint8_t>(0xf7 + (0xff - 0xf7) * mark);
      p[1] = static_cast<std::uint8_t>(0x93 + (0xff - 0x93) * mark);
      p[2] = static_cast<std::uint8_t>(0x1a + (0xff - 0x1a) * mark);
      p[3] = static_cast<std::uint8_t>(255 * fill);
    }
  }
  return icon;
}

}  // namespace vantrel
