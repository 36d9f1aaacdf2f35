/*
 * Runs a child program through fork and execve with three pipes, feeding its standard input and
 * reading its output and error together in one poll loop, so that neither side stalls on a full
 * pipe. spawn does all the work; runProcess turns a map into NAME=value strings, so the child sees
 * only those, while runShell hands /bin/sh -c this process's whole environment and turns a
 * non-zero exit into an exception. A run past its deadline is killed and reported as 128 +
 * SIGKILL.
 */
#include "support/process.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <fstream>
#include <sstream>
#include <stdexcept>

// The inherited environment, which runShell copies for its child.
extern char** environ;

namespace facturacion::testing {
namespace {

// With O_NONBLOCK a read or write that cannot proceed returns EAGAIN instead of blocking, so one
// slow pipe never holds up the others.
void setNonBlocking(int fd) { fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) | O_NONBLOCK); }

ProcessResult spawn(const std::vector<std::string>& argv, const std::vector<std::string>& environment,
                    const std::string& input, int timeoutSeconds) {
  // Index 0 is each pipe's read end and index 1 its write end. O_CLOEXEC keeps stray ends out of
  // the executed program; the dup2 copies onto 0, 1 and 2 do not carry the flag.
  int in[2], out[2], err[2];
  if (pipe2(in, O_CLOEXEC) || pipe2(out, O_CLOEXEC) || pipe2(err, O_CLOEXEC))
    throw std::runtime_error("pipe failed");
  // Built before fork and null-terminated as execve requires; the pointers stay valid because argv
  // and environment outlive the call.
  std::vector<char*> args, envp;
  for (auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);
  for (auto& e : environment) envp.push_back(const_cast<char*>(e.c_str()));
  envp.push_back(nullptr);

  pid_t pid = fork();
  if (pid < 0) throw std::runtime_error("fork failed");
  // In the child, execve takes args[0] as a path with no PATH search. SIGPIPE goes back to default
  // because an ignored signal stays ignored across execve. 127 marks a failed exec.
  if (pid == 0) {
    dup2(in[0], 0);
    dup2(out[1], 1);
    dup2(err[1], 2);
    signal(SIGPIPE, SIG_DFL);
    execve(args[0], args.data(), envp.data());
    _exit(127);
  }
  // The parent drops the child's ends; without this, out and err would never reach end of file,
  // since the parent would still hold a write end.
  close(in[0]);
  close(out[1]);
  close(err[1]);
  setNonBlocking(in[1]);
  setNonBlocking(out[0]);
  setNonBlocking(err[0]);

  ProcessResult result;
  std::size_t written = 0;
  bool inOpen = true, outOpen = true, errOpen = true;
  // No input: the child reads end of file at once.
  if (input.empty()) {
    close(in[1]);
    inOpen = false;
  }
  auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(timeoutSeconds);
  bool killed = false;
  char buffer[65536];
  // Loops until both output pipes reach end of file; standard input is polled only while open, and
  // an index of -1 marks a pipe left out of this pass.
  while (outOpen || errOpen) {
    pollfd fds[3];
    int n = 0;
    int outIdx = -1, errIdx = -1, inIdx = -1;
    if (outOpen) fds[outIdx = n++] = {out[0], POLLIN, 0};
    if (errOpen) fds[errIdx = n++] = {err[0], POLLIN, 0};
    if (inOpen) fds[inIdx = n++] = {in[1], POLLOUT, 0};
    auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    // Past the deadline, the child is killed and any output not yet read is dropped.
    if (left.count() <= 0) {
      kill(pid, SIGKILL);
      killed = true;
      break;
    }
    int ready = poll(fds, n, static_cast<int>(left.count()));
    if (ready < 0 && errno == EINTR) continue;
    // Reads at most 64 KiB from a ready pipe per pass; POLLHUP counts as ready so end of file (a
    // read of 0) is seen and closes that pipe.
    auto drain = [&](int idx, int fd, std::string& target, bool& open) {
      if (idx < 0 || !(fds[idx].revents & (POLLIN | POLLHUP | POLLERR))) return;
      ssize_t got = read(fd, buffer, sizeof buffer);
      if (got > 0) target.append(buffer, static_cast<std::size_t>(got));
      else if (got == 0 || errno != EAGAIN) open = false;
    };
    drain(outIdx, out[0], result.out, outOpen);
    drain(errIdx, err[0], result.err, errOpen);
    // Writes as much input as the pipe takes; a write error other than EAGAIN, such as the child
    // having closed its input, gives up on the rest by marking all of it written.
    if (inIdx >= 0 && (fds[inIdx].revents & (POLLOUT | POLLERR | POLLHUP))) {
      ssize_t put = write(in[1], input.data() + written, input.size() - written);
      if (put > 0) written += static_cast<std::size_t>(put);
      if (put < 0 && errno != EAGAIN) written = input.size();
      if (written >= input.size()) {
        close(in[1]);
        inOpen = false;
      }
    }
  }
  if (inOpen) close(in[1]);
  close(out[0]);
  close(err[0]);
  int status = 0;
  // Reaps the child; after SIGKILL this waits until it has died.
  waitpid(pid, &status, 0);
  // A signal maps to 128 plus its number, like a shell: killed by signal 11 gives 139.
  if (killed) result.exitStatus = 128 + SIGKILL;
  else if (WIFEXITED(status)) result.exitStatus = WEXITSTATUS(status);
  else if (WIFSIGNALED(status)) result.exitStatus = 128 + WTERMSIG(status);
  return result;
}

}  // namespace

// std::map iterates in name order, so the child's environment is sorted by name.
ProcessResult runProcess(const std::vector<std::string>& argv, const std::map<std::string, std::string>& environment,
                         const std::string& input, int timeoutSeconds) {
  std::vector<std::string> env;
  for (auto& [name, value] : environment) env.push_back(name + "=" + value);
  return spawn(argv, env, input, timeoutSeconds);
}

std::string runShell(const std::string& command, const std::string& input) {
  std::vector<std::string> env;
  for (char** e = environ; *e; ++e) env.emplace_back(*e);
  // Shell commands get a 300-second limit.
  ProcessResult result = spawn({"/bin/sh", "-c", command}, env, input, 300);
  if (result.exitStatus != 0)
    throw std::runtime_error("command failed (" + std::to_string(result.exitStatus) + "): " + command + "\n" +
                             result.out + result.err);
  return result.out;
}

// Each quote closes the word, adds an escaped quote and reopens it: it's becomes 'it'\''s'.
std::string quoteShell(const std::string& text) {
  std::string out = "'";
  for (char c : text) {
    if (c == '\'') out += "'\\''";
    else out += c;
  }
  return out + "'";
}

// A file that cannot be opened gives the empty text.
std::string readFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

}  // namespace facturacion::testing
