/*
 * Reads one passphrase line into a store::SecretText. When standard input is not a terminal,
 * read_passphrase reads from it directly. Otherwise it prints the prompt on stderr, switches echo
 * off, calls read_line and then puts back the saved terminal settings. read_line takes input one
 * byte at a time, so nothing after the newline is consumed and a later call reads the next line.
 */
#include "passphrase_prompt.hpp"

#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <csignal>

namespace vantrel::backup_tool {
namespace {

// Reads up to a newline or end of input; the buffer is wiped as it grows.
std::expected<store::SecretText, std::string> read_line(int fd) {
  std::string line;
  line.reserve(1024);
  for (;;) {
    char c;
    const ssize_t n = ::read(fd, &c, 1);
    if (n < 0) {
      if (errno == EINTR) continue;
      store::secure_wipe(line.data(), line.size());
      return std::unexpected(std::string("cannot read the passphrase: ") + std::strerror(errno));
    }
    // End of input also ends the line, so empty input gives an empty passphrase rather than an
    // error.
    if (n == 0 || c == '\n') break;
    // Growing by hand, instead of letting push_back reallocate, lets the old buffer be wiped
    // before it is freed; e.g. at 1024 characters a 2048 buffer is reserved, the 1024 are copied
    // and the old copy is wiped.
    if (line.size() == line.capacity()) {
      std::string bigger;
      bigger.reserve(line.capacity() * 2);
      bigger = line;
      store::secure_wipe(line.data(), line.size());
      line.swap(bigger);
    }
    line.push_back(c);
  }
  // A trailing carriage return from CRLF input is dropped.
  if (!line.empty() && line.back() == '\r') line.pop_back();
  return store::SecretText(std::move(line));
}

}  // namespace

std::expected<store::SecretText, std::string> read_passphrase(const char* prompt) {
  if (!::isatty(STDIN_FILENO)) return read_line(STDIN_FILENO);

  std::fputs(prompt, stderr);
  std::fflush(stderr);
  termios saved{};
  if (::tcgetattr(STDIN_FILENO, &saved) != 0)
    return std::unexpected(std::string("cannot use the terminal: ") + std::strerror(errno));
  termios quiet = saved;
  quiet.c_lflag &= ~static_cast<tcflag_t>(ECHO);
  // ECHONL keeps the typed newline visible so later output starts on a fresh line; TCSAFLUSH
  // discards input typed before the prompt.
  quiet.c_lflag |= ECHONL;
  ::tcsetattr(STDIN_FILENO, TCSAFLUSH, &quiet);
  auto line = read_line(STDIN_FILENO);
  ::tcsetattr(STDIN_FILENO, TCSAFLUSH, &saved);
  // The saved settings were put back whether or not the read failed, since read_line returns in
  // both cases.
  return line;
}

}  // namespace vantrel::backup_tool
