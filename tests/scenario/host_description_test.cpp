// The description XScreenSaver's settings program reads (data/trelvo.xml), against the program:
// every position of its controls makes a command line the program takes, built as that settings
// program builds it, and runs the saver at the speed the position shows, whatever speed
// Trelvo's own dialog saved.

#include <gtest/gtest.h>
#include <libxml/parser.h>
#include <libxml/tree.h>

#include <cctype>
#include <memory>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "app/command_line.h"
#include "app/identity.h"
#include "platform/controls/application.h"
#include "settings/cfg.h"
#include "tests/support/config_folder.h"
#include "tests/support/program_run.h"

namespace {

using test::Ms;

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

// The first whole number a label names, if any.
std::optional<int> NumberIn(const std::string& label) {
  std::istringstream in(label);
  for (std::string word; in >> word;)
    if (!word.empty() && std::isdigit(static_cast<unsigned char>(word[0]))) return std::stoi(word);
  return std::nullopt;
}

// One position of one control: what it adds to the command line, and the speed it shows
// (nothing: it names no speed, so the saver should keep the stored one).
struct Position {
  std::string what;
  std::vector<std::string> args;
  std::optional<int> shows;
};

struct Description {
  std::string name;
  std::string label;
  std::vector<std::string> command;  // always on the command line
  std::vector<Position> positions;
  std::vector<std::string> otherArgs;  // what any other control may add
};

// The settings program leaves out what a control's default position would add: a number at its
// default passes nothing, and neither does the one option of a list that has no arg-set.
void Collect(xmlNode* node, Description& description) {
  for (xmlNode* child = node->children; child; child = child->next) {
    if (child->type != XML_ELEMENT_NODE) continue;
    if (Is(child, "command")) {
      for (std::string& word : Words(Attribute(child, "arg")))
        description.command.push_back(word);
    } else if (Is(child, "number")) {
      const int low = std::stoi(Attribute(child, "low"));
      const int high = std::stoi(Attribute(child, "high"));
      const int defaultValue = std::stoi(Attribute(child, "default"));
      for (int value = low; value <= high; ++value) {
        std::string arg = Attribute(child, "arg");
        arg.replace(arg.find('%'), 1, std::to_string(value));
        description.positions.push_back(
            {"slider at " + std::to_string(value),
             value == defaultValue ? std::vector<std::string>{} : Words(arg), value});
      }
    } else if (Is(child, "select")) {
      for (xmlNode* option = child->children; option; option = option->next) {
        if (option->type != XML_ELEMENT_NODE || !Is(option, "option")) continue;
        const std::string label = Attribute(option, "_label");
        description.positions.push_back(
            {"option " + label, Words(Attribute(option, "arg-set")), NumberIn(label)});
      }
    } else {
      for (const char* name : {"arg", "arg-set", "arg-unset"})
        if (!Attribute(child, name).empty())
          description.otherArgs.push_back(Attribute(child, name));
      Collect(child, description);
    }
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
}

TEST(HostDescription, EveryPositionRunsTheSaverAtTheSpeedItShows) {
  Description description = Read();
  ASSERT_FALSE(description.positions.empty());
  Seen control;
  {
    test::ConfigFolder config;
    control = RunWith(description.command);
  }
  std::set<int> offered;
  int keepsStored = 0;
  for (const Position& position : description.positions) {
    std::vector<std::string> args = description.command;
    args.insert(args.end(), position.args.begin(), position.args.end());
    SCOPED_TRACE(position.what + ": " + ::testing::PrintToString(args));
    app::CommandLine line = app::ParseCommandLine(args, nullptr);
    EXPECT_EQ(line.action, app::Action::Run) << line.error;
    EXPECT_TRUE(line.host.has_value());
    if (position.shows)
      offered.insert(*position.shows);
    else
      ++keepsStored;
    // Whatever the dialog saved, at either end of the range.
    for (int stored : {1, 10}) {
      SCOPED_TRACE("stored " + std::to_string(stored));
      test::ConfigFolder config;
      config.WriteSettings("[Config]\nSpeed=" + std::to_string(stored) + "\n");
      EXPECT_EQ(RunWith(args).value, position.shows.value_or(stored));
    }
  }
  std::set<int> range;
  for (int speed = control.minValue; speed <= control.maxValue; ++speed)
    range.insert(speed);
  EXPECT_EQ(offered, range) << "every speed the control takes is offered, and no other";
  EXPECT_EQ(keepsStored, 1) << "one choice keeps the speed saved in Trelvo's own settings";
}

}  // namespace
