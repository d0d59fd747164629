/*
 * Wraps command lines to run without root's rights, hands a folder to the user they then run as,
 * and probes whether that user can run a program; for a test that is not root, only the
 * environment is stripped.
 */
#include "tests/e2e/unprivileged_user.h"

#include <pwd.h>
#include <unistd.h>

#include "tests/e2e/xvfb_fixture.h"

namespace e2e {

std::vector<std::string> AsUnprivileged(const std::vector<std::string>& env,
                                        const std::vector<std::string>& argv) {
  std::vector<std::string> full;
  if (geteuid() == 0)
    full = {"setpriv", "--reuid=nobody", "--regid=nogroup", "--clear-groups", "--pdeathsig=TERM"};
  // setpriv and env each replace themselves with the next command, so the process id stays that of
  // the final program.
  full.insert(full.end(), {"env", "-i", "PATH=/usr/bin:/bin"});
  full.insert(full.end(), env.begin(), env.end());
  full.insert(full.end(), argv.begin(), argv.end());
  return full;
}

::testing::AssertionResult GiveToUnprivileged(const std::filesystem::path& folder) {
  if (geteuid() != 0) return ::testing::AssertionSuccess();
  passwd* nobody = getpwnam("nobody");
  if (!nobody) return ::testing::AssertionFailure() << "no user nobody";
  auto give = [&](const std::filesystem::path& path) {
    // lchown changes a symbolic link itself, so a link's target outside the folder keeps its
    // owner.
    return lchown(path.c_str(), nobody->pw_uid, nobody->pw_gid) == 0;
  };
  if (!give(folder)) return ::testing::AssertionFailure() << "cannot give " << folder << " away";
  for (const auto& entry : std::filesystem::recursive_directory_iterator(folder))
    if (!give(entry.path()))
      return ::testing::AssertionFailure() << "cannot give " << entry.path() << " away";
  return ::testing::AssertionSuccess();
}

bool UnprivilegedCanRun() {
  auto probe = Child::Start(AsUnprivileged({}, {"true"}), {}, "/dev/null");
  return probe && probe->WaitForExit(10s) == 0;
}

}  // namespace e2e
