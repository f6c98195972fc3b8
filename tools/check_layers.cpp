// Fails when a source file includes a folder that is not below its own in layers.txt.
//   check_layers SRC_DIR
#include <iostream>
#include <string>

#include <CLI/CLI.hpp>

#include "layers/layer_check.hpp"

// Exits with 0 when the order holds, 1 when there are violations and 2 when layers.txt cannot be
// used.
int main(int argc, char** argv) {
  CLI::App app{"Checks that every include of the source tree goes down the folder order of its layers.txt"};
  std::string root;
  app.add_option("source_dir", root, "the source tree (holds layers.txt)")->required()->check(CLI::ExistingDirectory);
  CLI11_PARSE(app, argc, argv);

  std::string error;
  const auto violations = cw::layers::CheckTree(root, error);
  // Tested before the violations, because CheckTree returns an empty list on an error and that
  // would read as success.
  if (!error.empty()) {
    std::cerr << "check_layers: " << error << "\n";
    return 2;
  }
  for (const auto& v : violations) {
    std::cerr << v.file;
    if (v.line > 0) std::cerr << ":" << v.line;
    std::cerr << ": " << v.message << "\n";
  }
  if (!violations.empty()) {
    std::cerr << "check_layers: " << violations.size() << " include(s) against the folder order\n";
    return 1;
  }
  std::cout << "check_layers: every include goes down the folder order\n";
  return 0;
}
