// The description XScreenSaver's settings program reads (data/trelvo.xml), against the program:
// every command line it can build is one the program takes, at the speed it names, and the
// speed's range and default are the speed control's.

#include <gtest/gtest.h>
#include <libxml/parser.h>
#include <libxml/tree.h>

#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "app/command_line.h"
#include "app/identity.h"
#include "platform/core/application.h"
#include "settings/cfg.h"
#include "tests/support/config_folder.h"
#include "tests/support/program_run.h"

namespace {

using test::Ms;

struct Number {
  std::string arg;  // "%" stands for the value
  int low = 0;
  int high = 0;
  int defaultValue = 0;
};

struct Description {
  std::string name;
  std::string label;
  std::vector<std::string> command;  // always on the command line
  std::vector<Number> numbers;
  std::vector<std::string> otherArgs;  // what any other control may add
};

std::string Attribute(xmlNode* node, const char* name) {
  xmlChar* value = xmlGetProp(node, reinterpret_cast<const xmlChar*>(name));
  std::string text = value ? reinterpret_cast<const char*>(value) : "";
  xmlFree(value);
  return text;
}

bool Is(xmlNode* node, const char* name) {
  return xmlStrcmp(node->name, reinterpret_cast<const xmlChar*>(name)) == 0;
}

std::vector<std::string> Words(const std::string& text) {
  std::istringstream in(text);
  std::vector<std::string> words;
  for (std::string word; in >> word;)
    words.push_back(word);
  return words;
}

void Collect(xmlNode* node, Description& description) {
  for (xmlNode* child = node->children; child; child = child->next) {
    if (child->type != XML_ELEMENT_NODE) continue;
    if (Is(child, "command")) {
      for (std::string& word : Words(Attribute(child, "arg")))
        description.command.push_back(word);
    } else if (Is(child, "number")) {
      description.numbers.push_back(
          Number{Attribute(child, "arg"), std::stoi(Attribute(child, "low")),
                 std::stoi(Attribute(child, "high")), std::stoi(Attribute(child, "default"))});
    } else {
      for (const char* name : {"arg", "arg-set", "arg-unset"})
        if (!Attribute(child, name).empty())
          description.otherArgs.push_back(Attribute(child, name));
    }
    Collect(child, description);
  }
}

Description Read() {
  std::string path = TRELVO_SOURCE_DIR "/data/trelvo.xml";
  std::unique_ptr<xmlDoc, void (*)(xmlDoc*)> doc(
      xmlReadFile(path.c_str(), nullptr, XML_PARSE_NONET | XML_PARSE_NOERROR), xmlFreeDoc);
  Description description;
  if (!doc) {
    ADD_FAILURE() << path << " is not well-formed XML";
    return description;
  }
  xmlNode* root = xmlDocGetRootElement(doc.get());
  EXPECT_TRUE(Is(root, "screensaver"));
  description.name = Attribute(root, "name");
  description.label = Attribute(root, "_label");
  Collect(root, description);
  return description;
}

// The command line the settings program builds with a number set to `value`.
std::vector<std::string> WithNumber(const Description& description, const Number& number,
                                    int value) {
  std::vector<std::string> args = description.command;
  std::string arg = number.arg;
  arg.replace(arg.find('%'), 1, std::to_string(value));
  for (std::string& word : Words(arg))
    args.push_back(word);
  return args;
}

struct Seen {
  int value = 0;
  int minValue = 0;
  int maxValue = 0;
};

// What the speed control holds in a headless run of the program with these arguments.
Seen RunWith(const std::vector<std::string>& args) {
  platform::HeadlessDriver driver;
  Seen seen;
  driver.At(Ms(10), [&] {
    seen = {Cfg::CfgFrm->spnSpeed->Value(), Cfg::CfgFrm->spnSpeed->MinValue(),
            Cfg::CfgFrm->spnSpeed->MaxValue()};
  });
  driver.DestroyHostWindow(Ms(20), 0);  // the host's screen window, which --root draws in
  EXPECT_EQ(test::RunTrelvo(driver, args), 0);
  EXPECT_FALSE(driver.HitTimeLimit());
  return seen;
}

TEST(HostDescription, NamesTheProgramAndTheSaver) {
  Description description = Read();
  EXPECT_EQ(description.name, "trelvo");  // the executable the command line starts
  EXPECT_EQ(description.label, app::kDisplayName);
  EXPECT_EQ(description.otherArgs, std::vector<std::string>{}) << "only the speed is offered";
  ASSERT_EQ(description.numbers.size(), 1u);
  EXPECT_EQ(std::count(description.numbers[0].arg.begin(), description.numbers[0].arg.end(), '%'),
            1);
}

TEST(HostDescription, EveryCommandLineItBuildsRunsTheSaverAtTheSpeedItNames) {
  test::ConfigFolder config;  // nothing stored: the control starts at its default
  Description description = Read();
  ASSERT_FALSE(description.numbers.empty());
  const Number& speed = description.numbers[0];

  // Without the speed, as the settings program leaves it out at its default.
  app::CommandLine plain = app::ParseCommandLine(description.command, nullptr);
  EXPECT_EQ(plain.action, app::Action::Run) << plain.error;
  EXPECT_TRUE(plain.host.has_value());
  Seen stored = RunWith(description.command);
  EXPECT_EQ(stored.value, speed.defaultValue) << "the default the program falls back on";
  EXPECT_EQ(stored.minValue, speed.low);
  EXPECT_EQ(stored.maxValue, speed.high);

  for (int value : {speed.low, speed.high, speed.defaultValue, (speed.low + speed.high) / 2}) {
    std::vector<std::string> args = WithNumber(description, speed, value);
    SCOPED_TRACE(::testing::PrintToString(args));
    app::CommandLine line = app::ParseCommandLine(args, nullptr);
    EXPECT_EQ(line.action, app::Action::Run) << line.error;
    EXPECT_TRUE(line.host.has_value());
    EXPECT_EQ(line.speed, value);
    EXPECT_EQ(RunWith(args).value, value);
  }
}

}  // namespace
