#pragma once

// Running the Windows build's programs under Wine from a Linux test: in the prefix WINEPREFIX
// names when it is set (the test command makes one a run), else in one of the test's own under
// /tmp, made on first use and removed with its server when the tests end.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <spawn.h>
#include <stdlib.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/child_process.h"
#include "tests/support/file_bytes.h"
#include "tests/support/test_environment.h"

extern char** environ;

namespace test {

inline constexpr const char* kWine = "/usr/lib/wine/wine64";

using testing_support::ReadBytes;

// Runs a program with its standard output in `out` and its errors in `errors`, and waits, with
// a bound, for it to end. Its exit code, or -1 when it could not start or had to be killed.
inline int Spawn(std::vector<std::string> args, const std::filesystem::path& out,
                 const std::filesystem::path& errors, std::chrono::seconds bound) {
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  posix_spawn_file_actions_addopen(&actions, 2, errors.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  std::vector<char*> argv;
  for (std::string& arg : args)
    argv.push_back(arg.data());
  argv.push_back(nullptr);
  pid_t pid = 0;
  const int spawned = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (spawned != 0) return -1;
  return WaitForExit(pid, bound).value_or(-1);
}

class WineTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    scratch_ = testing_support::MakeTempFolder("trelvo-wine-test-").string();
    ASSERT_FALSE(scratch_.empty());
    const char* given = std::getenv("WINEPREFIX");
    if (given && *given) return;
    ownPrefix_ = scratch_ / "prefix";
    setenv("WINEPREFIX", ownPrefix_.c_str(), 1);
    setenv("WINEDEBUG", "-all", 1);
    // No .NET or HTML engine: nothing here uses them, and Wine would offer to install them.
    setenv("WINEDLLOVERRIDES", "mscoree,mshtml=", 1);
    ASSERT_EQ(Spawn({kWine, "wineboot", "-i"}, scratch_ / "boot.txt", scratch_ / "boot.err",
                    std::chrono::seconds(120)),
              0)
        << ReadBytes(scratch_ / "boot.err");
  }
  static void TearDownTestSuite() {
    if (!ownPrefix_.empty()) {
      // The server is gone only when its last client is: removing the prefix before would race.
      Spawn({"/usr/bin/wineserver", "-k"}, "/dev/null", "/dev/null", std::chrono::seconds(30));
      Spawn({"/usr/bin/wineserver", "-w"}, "/dev/null", "/dev/null", std::chrono::seconds(30));
    }
    std::error_code ignored;
    std::filesystem::remove_all(scratch_, ignored);
  }

  static std::filesystem::path Prefix() { return std::getenv("WINEPREFIX"); }
  static std::filesystem::path System32() { return Prefix() / "drive_c/windows/system32"; }

  // Runs a program under Wine; its standard output afterwards in Out(), its errors in Errors().
  int Wine(std::vector<std::string> args, std::chrono::seconds bound = std::chrono::seconds(60)) {
    args.insert(args.begin(), kWine);
    return Spawn(std::move(args), scratch_ / "out.txt", scratch_ / "err.txt", bound);
  }
  static std::string Out() { return ReadBytes(scratch_ / "out.txt"); }
  static std::string Errors() { return ReadBytes(scratch_ / "err.txt"); }

  // A string value of the registry, as `reg query` prints it; nothing when there is none.
  std::optional<std::string> RegistryValue(const std::string& key, const std::string& name) {
    if (Wine({"reg", "query", key, "/v", name}) != 0) return std::nullopt;
    std::istringstream lines(Out());
    for (std::string line; std::getline(lines, line);) {
      if (!line.empty() && line.back() == '\r') line.pop_back();
      const std::string type = "    REG_SZ    ";
      const std::size_t at = line.find(type);
      if (at != std::string::npos && line.substr(0, at).ends_with(name))
        return line.substr(at + type.size());
    }
    return std::nullopt;
  }
  bool RegistryKeyExists(const std::string& key) { return Wine({"reg", "query", key}) == 0; }

  static inline std::filesystem::path scratch_;
  static inline std::filesystem::path ownPrefix_;
};

}  // namespace test
