/*
 * Parses the command line, logs the program's name and exits.
 */
#include <CLI/CLI.hpp>

#include "platform/log.hpp"

int main(int argc, char** argv) {
  CLI::App app{"Cubeworth - a block-voxel parkour game"};
  CLI11_PARSE(app, argc, argv);
  cw::Log::Write("Cubeworth");
  return 0;
}
