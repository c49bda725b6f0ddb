#pragma once
// Runs a program found on PATH with the given arguments (no shell, so paths need no quoting),
// with no input and its standard output discarded, and waits for it.
#include <string>
#include <vector>

namespace content {

struct ProgramResult {
  int exitCode = -1;        // -1 when it could not be started or did not exit normally
  std::string errorOutput;  // what it wrote to standard error
};

ProgramResult RunProgram(const std::vector<std::string>& argv);

}  // namespace content
