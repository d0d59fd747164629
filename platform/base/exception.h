#pragma once

#include <stdexcept>
#include <string>

namespace platform {

// The platform's exceptions: the application object's default handler shows their message.
class Exception : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// The system ran out of something it hands out, such as timers.
class EOutOfResources : public Exception {
 public:
  using Exception::Exception;
};

// A window description that cannot be read or applied; the message names the file and line.
class EDescriptionError : public Exception {
 public:
  EDescriptionError(std::string_view file, int line, std::string_view message)
      : Exception(std::string(file) + ":" + std::to_string(line) + ": " + std::string(message)),
        line_(line) {}
  int Line() const { return line_; }

 private:
  int line_;
};

}  // namespace platform
