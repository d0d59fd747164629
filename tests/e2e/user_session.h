#pragma once

// What a test's own compositor and the programs beside it share, whichever compositor it is: a
// folder of the test's own that the unprivileged user may enter (its home, its runtime folder,
// its settings, the program's copy and every child's log), and children run as that user in a
// bare environment: sway refuses root, which CI is, and every compositor runs alike.

#include "tests/e2e/xvfb_fixture.h"

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace e2e {

class UserSession {
 public:
  UserSession() = default;
  UserSession(const UserSession&) = delete;
  UserSession& operator=(const UserSession&) = delete;
  ~UserSession() { Close(); }

  // Makes the folder, named after `kind`, with the program's copy in it.
  ::testing::AssertionResult Open(const std::string& kind);
  // Gives the folder, with what the fixture wrote in it, to the user; false when that user cannot
  // run programs here at all (a root folder closed to others, as in some chroots).
  ::testing::AssertionResult GiveAway();
  static bool UserCanRun();
  // Stops every child and removes the folder; with `showLogs` the children's logs (the end of
  // each) go to standard error first.
  void Close(bool showLogs = false);

  // `argv` as the user, with HOME, XDG_RUNTIME_DIR and XDG_CONFIG_HOME in the folder, and `env`
  // (NAME=value) besides.
  std::vector<std::string> AsUser(const std::vector<std::string>& argv,
                                  const std::vector<std::string>& env) const;
  // Starts a program as the user, its output in `log`.log; it goes at Close.
  Child& Start(const std::vector<std::string>& argv, const std::string& log,
               const std::vector<std::string>& env);
  // Runs a program as the user and waits for it; true when it succeeded.
  bool Run(const std::vector<std::string>& argv, const std::vector<std::string>& env,
           milliseconds bound = 10s);
  // Waits until `path` exists: what a compositor makes once clients may reach it (its socket, a
  // file its start-up writes). Fails when `compositor` ends first or `bound` passes.
  ::testing::AssertionResult WaitForCompositor(Child& compositor, const std::string& name,
                                               const std::filesystem::path& path,
                                               milliseconds bound);

  const std::filesystem::path& Base() const { return base_; }
  std::filesystem::path InBase(const std::string& name) const { return base_ / name; }
  std::filesystem::path Runtime() const { return base_ / "runtime"; }
  std::filesystem::path Config() const { return base_ / "config"; }
  const std::filesystem::path& Program() const { return program_; }
  // What a child has written so far, by the name of its log.
  std::string LogOf(const std::string& log) const;

 private:
  std::filesystem::path base_;
  std::filesystem::path program_;
  std::vector<std::unique_ptr<Child>> children_;
};

// The pixels of a binary PPM (P6, 8 bits), as grim writes it; nothing if it is not one.
std::optional<Shot> ParsePpm(const std::string& bytes);

// Success once a screenshot satisfies `shows` while `program` is up, within `bound`. `shows`
// describes what it saw, for the failure's message.
::testing::AssertionResult ScreenShows(
    Child& program, const std::function<std::optional<Shot>()>& screen,
    const std::function<bool(const Shot&, std::string& seen)>& shows, milliseconds bound);

// Success when `program` stays up for at least `minimum` and `screen` changes at least twice
// meanwhile; screenshots may be slow on a loaded machine, so the changes may take up to `bound`.
::testing::AssertionResult KeepsDrawing(Child& program,
                                        const std::function<std::optional<Shot>()>& screen,
                                        milliseconds minimum, milliseconds bound);

}  // namespace e2e
