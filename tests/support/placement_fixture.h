// A fixture for tests that place things on a small hand-made level: a
// scratch program folder (also the user folder, so the error log of a fatal
// report lands there), a 30-cell level record installed as the current
// level, an empty map and empty furniture, content and portal tables, and the
// engine's message boxes collected in shown_ instead of shown.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// A room of 7 x 7 floor cells inside its walls, as map text.
inline constexpr std::string_view room_9x9 = R"(
#########
#.......#
#.......#
#.......#
#.......#
#.......#
#.......#
#.......#
#########)";

class PlacementFixture : public ::testing::Test {
 protected:
  // Starts the random generator at `seed` after the set-up.
  explicit PlacementFixture(uint32_t seed) : seed_(seed) {}
  void SetUp() override;
  void TearDown() override;

  std::string folder_;
  std::vector<std::string> shown_;

 private:
  uint32_t seed_;
};
