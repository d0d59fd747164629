/*
 * Feeds short form descriptions to the description loader and checks the form that results, or the
 * exact error. Every test goes through one helper, which registers its text as the embedded file
 * that the probe form names as its description and then has the application create that form.
 * Successful loads are judged by properties, the child timer and a count of handler calls; failed
 * ones by the exception. The loader itself is set process-wide, so the test that removes it must
 * put it back.
 */
#include <gtest/gtest.h>

#include "platform/base/exception.h"
#include "platform/controls/application.h"
#include "platform/controls/form.h"
#include "platform/core/published.h"
#include "platform/core/timer.h"
#include "platform/description/loader.h"
#include "platform/drivers/headless/headless_driver.h"
#include "platform/runtime/resources.h"

namespace {

using platform::HeadlessDriver;
using platform::TApplication;

// A form class with one published handler and one published field, described by whichever
// text a test registers.
class TProbeFrm : public platform::TForm {
 public:
  using TForm::TForm;
  std::string_view ClassName() const override { return "TProbeFrm"; }
  std::string_view DescriptionName() const override { return "probe.form"; }
// The class declares neither tick nor Poke anywhere else: both come from this list, which is also
// what lets a description refer to them by name. A new handler needs an entry here and a
// definition like Poke's below.
#define PROBE_PUBLISHED(FIELD, HANDLER) \
  FIELD(platform::TTimer, tick)         \
  HANDLER(Poke)
  TRELVO_PUBLISHED(PROBE_PUBLISHED)
#undef PROBE_PUBLISHED
  int pokes = 0;
};

void TProbeFrm::Poke(platform::TObject*) {
  ++pokes;
}

class DescriptionLoader : public ::testing::Test {
 protected:
  // The single slot of files_ is overwritten on each call, so a test can load many texts in turn.
  // CreateForm fills form_ through the reference; when it throws, nothing is returned.
  TProbeFrm* Load(std::string_view text) {
    files_[0] = platform::EmbeddedFile{"probe.form", text};
    platform::RegisterResources(files_);
    app_.CreateForm(form_);
    return form_;
  }
  HeadlessDriver driver_;
  TProbeFrm* form_ = nullptr;  // declared before the application, so it outlives the form
  // Built from driver_, which therefore has to be declared earlier and is destroyed later.
  TApplication app_{driver_};
  platform::EmbeddedFile files_[1];
};

TEST_F(DescriptionLoader, AppliesPropertiesCreatesChildrenAndBindsHandlers) {
  TProbeFrm* form = Load(
      "object Probe: TProbeFrm\n"
      "  Caption = 'Hello'\n"
      "  BorderStyle = bsDialog\n"
      "  BorderIcons = [biSystemMenu]\n"
      "  Color = clBlack\n"
      "  ClientWidth = 30\n"
      "  OnCreate = Poke\n"
      "  object tick: TTimer\n"
      "    Enabled = False\n"
      "    Interval = 250\n"
      "    OnTimer = Poke\n"
      "  end\n"
      "end\n");
  EXPECT_EQ(form->Name(), "Probe");
  EXPECT_EQ(form->Caption(), "Hello");
  EXPECT_EQ(form->BorderStyle(), platform::bsDialog);
  EXPECT_TRUE(form->BorderIcons().systemMenu);
  EXPECT_FALSE(form->BorderIcons().maximize);
  EXPECT_EQ(form->Color(), 0u);
  EXPECT_EQ(form->ClientWidth(), 30);
  EXPECT_EQ(form->pokes, 1);  // the creation handler ran once
  // The published field and the lookup by name must lead to the same timer object.
  platform::TTimer* tick = form->tick;
  ASSERT_EQ(tick, form->FindComponent("tick"));
  EXPECT_FALSE(tick->Enabled());
  EXPECT_EQ(tick->Interval(), 250);
  // Fired by hand, so the disabled timer still reaches Poke and the count goes from 1 to 2 without
  // waiting.
  tick->Timer();
  EXPECT_EQ(form->pokes, 2);
}

TEST_F(DescriptionLoader, FaultsNameTheFileAndLine) {
  struct Case {
    const char* body;  // lines 2 .. of a TProbeFrm description
    const char* message;
  };
  const Case cases[] = {
      {"  Colour = clBlack\n", "probe.form:2: TProbeFrm has no property Colour"},
      {"  BorderStyle = bsRound\n", "probe.form:2: unknown value 'bsRound' for BorderStyle"},
      {"  OnCreate = Missing\n", "probe.form:2: no handler named 'Missing'"},
      {"  Color = clMauve\n", "probe.form:2: unknown colour 'clMauve'"},
      {"  Caption = 12\n", "probe.form:2: Caption takes a quoted string"},
      {"  BorderIcons = [biHelp]\n", "probe.form:2: unknown member 'biHelp' in BorderIcons"},
      {"  ClientWidth = 40000\n", "probe.form:2: ClientWidth must be from 0 to 32767"},
      {"\n  object t: TWidget\n  end\n", "probe.form:3: unknown class TWidget"},
      {"  object t: TTimer\n    Enabled = Maybe\n  end\n",
       "probe.form:3: unknown value 'Maybe' for Enabled"},
      {"  object t: TTimer\n    Interval = 70000\n  end\n",
       "probe.form:3: Interval must be from 0 to 65535"},
      {"  object t: TLabel\n    object u: TTimer\n    end\n  end\n",
       "probe.form:3: a TTimer cannot be placed in TLabel"},
      {"", "probe.form:1: TProbeFrm needs a TTimer named tick"},
      {"  object tick: TLabel\n  end\n", "probe.form:1: tick is a TLabel, not a TTimer"},
      // A label's FocusControl is looked for once the description is read, and must be a control.
      {"  object tick: TTimer\n  end\n  object l: TLabel\n    FocusControl = nothing\n  end\n",
       "probe.form:5: FocusControl names no control nothing"},
      {"  object l: TLabel\n    FocusControl = tick\n  end\n  object tick: TTimer\n  end\n",
       "probe.form:3: FocusControl names no control tick"},
  };
  for (const Case& c : cases) {
    // Only the outer object is closed here; a body has to end its own nested objects.
    std::string text = std::string("object Probe: TProbeFrm\n") + c.body + "end\n";
    try {
      Load(text);
      ADD_FAILURE() << "accepted: " << c.body;
    } catch (const platform::EDescriptionError& error) {
      EXPECT_STREQ(error.what(), c.message);
    }
  }
}

TEST_F(DescriptionLoader, DescriptionOfAnotherClassIsRefused) {
  EXPECT_THROW(Load("object Probe: TOtherFrm\nend\n"), platform::EDescriptionError);
}

// The forms sit below the descriptions and load them only through what start-up hands down:
// without it a form that has a description is not created half-made.
TEST_F(DescriptionLoader, FormWithADescriptionAndNoLoaderIsRefused) {
  platform::SetDescriptionLoader(nullptr);
  try {
    Load("object Probe: TProbeFrm\nend\n");
    ADD_FAILURE() << "created without a loader";
  } catch (const platform::Exception& error) {
    EXPECT_NE(std::string_view(error.what()).find("probe.form"), std::string_view::npos);
  }
  // Restored before the checks, because the setting outlives this fixture and other tests in the
  // process need it.
  platform::SetDescriptionLoader(&platform::description::LoadDescription);
  // A refused creation leaves neither a pointer nor an entry in the application's list.
  EXPECT_EQ(form_, nullptr);
  EXPECT_TRUE(app_.Forms().empty());
}

}  // namespace
