// A display of 16 bits a pixel, as some VNC servers offer: the saver and the dialog run there,
// and the dialog shows the pixels it shows at 24 bits, each cut to the display's 5-6-5 layout.

#include "tests/e2e/xvfb_fixture.h"

#include <X11/Xutil.h>
#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <map>

namespace e2e {
namespace {

constexpr milliseconds kExitBound = 10s;

std::uint32_t To565(std::uint32_t rgb) {
  return ((rgb >> 8) & 0xF800) | ((rgb >> 5) & 0x07E0) | ((rgb >> 3) & 0x001F);
}

class Depth16Test : public XvfbTest {
 protected:
  std::vector<std::string> ServerCommand(int displayFd) override {
    std::vector<std::string> command = XvfbTest::ServerCommand(displayFd);
    command.back() = "1024x768x16";
    return command;
  }

  // A second server at 24 bits, for the pixels as they are meant; its display name.
  std::string StartReferenceServer() {
    int fds[2];
    if (pipe2(fds, O_CLOEXEC) != 0) return {};
    reference_ = Child::Start({"Xvfb", "-displayfd", std::to_string(fds[1]), "-nolisten", "tcp",
                               "-screen", "0", "1024x768x24"},
                              ChildEnvironment(), TempDir() + "/reference-xvfb.log", fds[1]);
    close(fds[1]);
    std::string number;
    const auto end = std::chrono::steady_clock::now() + 20s;
    while (number.find('\n') == std::string::npos && std::chrono::steady_clock::now() < end) {
      pollfd ready{fds[0], POLLIN, 0};
      if (poll(&ready, 1, 100) <= 0) continue;
      char buffer[32];
      const ssize_t got = read(fds[0], buffer, sizeof buffer);
      if (got <= 0) break;
      number.append(buffer, static_cast<std::size_t>(got));
    }
    close(fds[0]);
    if (number.find('\n') == std::string::npos) return {};
    return ":" + number.substr(0, number.find('\n'));
  }

  static std::vector<std::uint32_t> Region(Display* display, int x, int y, int width, int height) {
    std::vector<std::uint32_t> pixels;
    XImage* image =
        XGetImage(display, DefaultRootWindow(display), x, y, static_cast<unsigned>(width),
                  static_cast<unsigned>(height), AllPlanes, ZPixmap);
    if (!image) return pixels;
    for (int row = 0; row < height; ++row)
      for (int column = 0; column < width; ++column)
        pixels.push_back(static_cast<std::uint32_t>(XGetPixel(image, column, row) & 0xFFFFFF));
    XDestroyImage(image);
    return pixels;
  }

  std::unique_ptr<Child> reference_;
};

TEST_F(Depth16Test, SaverRunsAndAMoveEndsIt) {
  ASSERT_EQ(DefaultDepth(X(), DefaultScreen(X())), 16);
  ASSERT_TRUE(XdoTool({"mousemove", "512", "384"}));
  Child& saver = StartTrelvo({"/S"});
  ASSERT_NE(WaitForWindow(saver.Pid(),
                          [&](Window w) {
                            Geometry g = RootGeometry(w);
                            return g.width == kScreenWidth && g.height == kScreenHeight;
                          }),
            None);
  EXPECT_TRUE(StillDrawing());
  Shot shot = ReadPixels(Root(), 0, 0, kScreenWidth, kScreenHeight);
  EXPECT_GT(std::count(shot.pixels.begin(), shot.pixels.end(), 0u),
            static_cast<long>(shot.pixels.size() / 2))
      << "the black it draws on";
  ASSERT_TRUE(XdoTool({"mousemove", "700", "500"}));
  EXPECT_EQ(saver.WaitForExit(kExitBound), 0);
}

TEST_F(Depth16Test, DialogShowsItsPixelsInTheDisplaysLayout) {
  // The dialog, centred on either screen of the same size.
  constexpr int kLeft = 404, kTop = 336, kWidth = 216, kHeight = 95;
  const std::string referenceName = StartReferenceServer();
  ASSERT_FALSE(referenceName.empty()) << "no second server";
  Display* reference = XOpenDisplay(referenceName.c_str());
  ASSERT_NE(reference, nullptr);
  Child& shown = StartTrelvo({});
  Child& meant = StartTrelvo({}, {"DISPLAY=" + referenceName});
  // Drawn: the server has painted the background at once, the controls come after; the
  // dialog's face colour, the most frequent one, and text in black, the same in two reads.
  std::vector<std::uint32_t> expected;
  ASSERT_TRUE(WaitUntil([&] {
    std::vector<std::uint32_t> before = std::move(expected);
    expected = Region(reference, kLeft, kTop, kWidth, kHeight);
    std::map<std::uint32_t, int> counts;
    for (std::uint32_t p : expected)
      ++counts[p];
    auto most = std::ranges::max_element(counts, {}, &std::pair<const std::uint32_t, int>::second);
    return most != counts.end() && most->first != 0 && counts[0] > 0 && expected == before;
  })) << "the dialog did not show at 24 bits";
  // Each pixel the same, but for the edit's caret, which may blink between the reads.
  long differing = 0;
  EXPECT_TRUE(WaitUntil([&] {
    const std::vector<std::uint32_t> actual = Region(X(), kLeft, kTop, kWidth, kHeight);
    differing = 0;
    for (std::size_t i = 0; i < actual.size(); ++i)
      if (actual[i] != To565(expected[i])) ++differing;
    return differing <= kWidth * kHeight / 100;
  })) << differing
      << " pixels of " << expected.size() << " differ";
  EXPECT_TRUE(shown.Running());
  XCloseDisplay(reference);
  meant.Kill();
}

}  // namespace
}  // namespace e2e
