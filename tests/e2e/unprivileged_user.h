#pragma once

// Programs that refuse to run as root (sway, the screen-saver daemons) run as nobody when the
// test is root, else as the test's own user, in a bare environment and a home the test made.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace e2e {

// `argv` as that user, with only PATH and the `env` entries (NAME=value) in its environment.
// It is stopped when the test's process dies, which a change of user would otherwise forget.
std::vector<std::string> AsUnprivileged(const std::vector<std::string>& env,
                                        const std::vector<std::string>& argv);

// Gives `folder` and everything in it to that user.
::testing::AssertionResult GiveToUnprivileged(const std::filesystem::path& folder);

// Whether that user can run programs here at all: a root folder closed to others (as in some
// chroots) leaves nobody able to.
bool UnprivilegedCanRun();

}  // namespace e2e
