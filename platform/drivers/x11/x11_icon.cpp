#include "platform/drivers/x11/x11_icon.h"

#include <cstdlib>

namespace platform::x11 {

namespace {

constexpr int kSize = 32;

struct Vertex {
  int x;
  int y;
};

struct Path {
  unsigned long argb;
  Vertex points[6];
};

constexpr Path kPaths[] = {
    {0xFFFF0000, {{2, 5}, {9, 2}, {14, 11}, {21, 4}, {27, 9}, {30, 3}}},
    {0xFF008000, {{1, 14}, {7, 20}, {12, 12}, {19, 19}, {24, 13}, {30, 18}}},
    {0xFF0000FF, {{3, 28}, {6, 22}, {13, 27}, {17, 21}, {25, 29}, {29, 23}}},
    {0xFFFF00FF, {{5, 9}, {8, 25}, {16, 6}, {20, 26}, {26, 16}, {28, 30}}},
};

void DrawLine(std::vector<unsigned long>& icon, Vertex from, Vertex to, unsigned long argb) {
  int dx = std::abs(to.x - from.x);
  int dy = -std::abs(to.y - from.y);
  int stepX = from.x < to.x ? 1 : -1;
  int stepY = from.y < to.y ? 1 : -1;
  int error = dx + dy;
  for (Vertex at = from;;) {
    icon[2 + at.y * kSize + at.x] = argb;
    if (at.x == to.x && at.y == to.y) break;
    int twice = 2 * error;
    if (twice >= dy) {
      error += dy;
      at.x += stepX;
    }
    if (twice <= dx) {
      error += dx;
      at.y += stepY;
    }
  }
}

}  // namespace

std::vector<unsigned long> BuiltInIcon() {
  std::vector<unsigned long> icon(2 + kSize * kSize, 0xFF000000);
  icon[0] = kSize;
  icon[1] = kSize;
  for (const Path& path : kPaths)
    for (std::size_t i = 1; i < std::size(path.points); ++i)
      DrawLine(icon, path.points[i - 1], path.points[i], path.argb);
  return icon;
}

}  // namespace platform::x11
