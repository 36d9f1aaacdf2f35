// Runs a program as a child process with a given environment and standard
// input, collecting its standard output and error.
#pragma once

#include <map>
#include <string>
#include <vector>

namespace facturacion::testing {

struct ProcessResult {
  std::string out;
  std::string err;
  int exitStatus = -1;  // exit code, or 128 + signal number
};

// Runs `argv` with exactly the variables of `environment` (nothing
// inherited), feeding `input` to its standard input. A run that lasts
// longer than `timeoutSeconds` is killed (exitStatus 128 + 9).
ProcessResult runProcess(const std::vector<std::string>& argv, const std::map<std::string, std::string>& environment,
                         const std::string& input = {}, int timeoutSeconds = 60);

// Runs a shell command line with the current environment, `input` on its
// standard input; throws std::runtime_error with its output when it fails.
std::string runShell(const std::string& command, const std::string& input = {});

// Gives `text` as one word of a POSIX shell command line (single-quoted).
std::string quoteShell(const std::string& text);

// Gives the whole content of the file at `path`; empty when it cannot be read.
std::string readFile(const std::string& path);

}  // namespace facturacion::testing
