#pragma once
// A program started beside the game (the bundled map server), with its output appended to a
// file, stopped when this object goes away. Arguments go to the program as they are, never
// through a shell.
#include <sys/types.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/result.hpp"

namespace cw {

class ChildProcess {
 public:
  ChildProcess() = default;
  static Result<ChildProcess> Start(const std::filesystem::path& program, const std::vector<std::string>& args,
                                    const std::filesystem::path& outputFile);
  ChildProcess(ChildProcess&& other) noexcept;
  ChildProcess& operator=(ChildProcess&& other) noexcept;
  ChildProcess(const ChildProcess&) = delete;
  ChildProcess& operator=(const ChildProcess&) = delete;
  ~ChildProcess();

  // False once the program has ended (its exit is collected here).
  bool Running();
  // Asks the program to end (SIGTERM), and kills it when it has not after the grace time.
  void Stop(std::chrono::milliseconds grace = std::chrono::milliseconds(3000));
  pid_t pid() const { return pid_; }

 private:
  pid_t pid_ = -1;
};

}  // namespace cw
