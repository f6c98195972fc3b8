#include <gtest/gtest.h>

#include "platform/log.hpp"

int main(int argc, char** argv) {
  testing::InitGoogleTest(&argc, argv);
  // Tests read log lines through a capture; the console stays quiet.
  cw::Log::SetConsoleEnabled(false);
  return RUN_ALL_TESTS();
}
