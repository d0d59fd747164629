// AT-SPI 2's interfaces over D-Bus, answered from what the windows and controls say of
// themselves (platform/core/accessible.h). The numbers of roles, states and relations are
// AT-SPI's enumerations (AtspiRole, AtspiStateType, AtspiRelationType).

#include "platform/drivers/atspi/atspi_replies.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "platform/drivers/atspi/dbus_message.h"
#include "platform/runtime/utf8.h"

namespace platform::atspi {

namespace {

// Interfaces() picks from these names what an object offers. Properties is not among its picks, as
// Answer dispatches it before that test.
constexpr const char* kAccessible = "org.a11y.atspi.Accessible";
constexpr const char* kApplication = "org.a11y.atspi.Application";
constexpr const char* kComponent = "org.a11y.atspi.Component";
constexpr const char* kAction = "org.a11y.atspi.Action";
constexpr const char* kValue = "org.a11y.atspi.Value";
constexpr const char* kText = "org.a11y.atspi.Text";
constexpr const char* kProperties = "org.freedesktop.DBus.Properties";
constexpr const char* kCache = "org.a11y.atspi.Cache";

constexpr std::uint32_t kRoleApplication = 75;
constexpr std::uint32_t kRelationLabelFor = 1;
constexpr std::uint32_t kRelationLabelledBy = 2;
constexpr std::uint32_t kLayerWidget = 3;
constexpr std::uint32_t kLayerWindow = 7;
// What a rectangle is measured from: the screen, the topmost window or the direct parent. Extents
// treats any other number as the screen.
enum CoordType : std::uint32_t { kScreen = 0, kWindow = 1, kParent = 2 };

// Bit positions in a 64-bit set, which WriteStates sends as two 32-bit words.
enum State : int {
  kActive = 1,
  kEditable = 7,
  kEnabled = 8,
  kFocusable = 11,
  kFocused = 12,
  kModal = 16,
  kSensitive = 24,
  kShowing = 25,
  kSingleLine = 26,
  kVisible = 30,
  kIsDefault = 39,
};

// Takes the numbers RoleNumber gives, so a role added there needs its name here; otherwise it
// reads as an application, like the root's 75.
const char* RoleName(std::uint32_t role) {
  switch (role) {
    case 16:
      return "dialog";
    case 23:
      return "frame";
    case 29:
      return "label";
    case 52:
      return "spin button";
    case 43:
      return "push button";
    default:
      return "application";
  }
}

// The object a path names: the application's root (null object, root true) or a window or
// control.
struct Target {
  bool root = false;
  Accessible* object = nullptr;
};

// Answers a single call. Answer resolves the path into target_ first, and the other methods rely
// on it. A null result means the call is not known here, and the bridge turns it into an error;
// bad arguments get an error reply of their own.
class Replies {
 public:
  Replies(ExportedApplication& app, DBusMessage* call) : app_(app), call_(call) {}

  DBusMessage* Answer() {
    const char* path = dbus_message_get_path(call_);
    const char* interface = dbus_message_get_interface(call_);
    const char* member = dbus_message_get_member(call_);
    if (!path || !member) return nullptr;
    // The cache path names no object, so it is answered before the lookup, which would turn it
    // down.
    if (std::strcmp(path, "/org/a11y/atspi/cache") == 0) return CacheCall(member);
    target_.root = app_.IsRoot(path);
    target_.object = target_.root ? nullptr : app_.Find(path);
    if (!target_.root && !target_.object) return nullptr;
    // D-Bus lets a caller leave out the interface; such a call is not matched by its member name
    // alone.
    if (!interface) return nullptr;
    if (std::strcmp(interface, kProperties) == 0) return PropertiesCall(member);
    // This test also protects the calls below: the root offers neither Component, Action nor Text,
    // so their methods may use Object() without checking for it.
    if (!Implements(interface)) return nullptr;
    if (std::strcmp(interface, kAccessible) == 0) return AccessibleCall(member);
    if (std::strcmp(interface, kApplication) == 0) return ApplicationCall(member);
    if (std::strcmp(interface, kComponent) == 0) return ComponentCall(member);
    if (std::strcmp(interface, kAction) == 0) return ActionCall(member);
    if (std::strcmp(interface, kText) == 0) return TextCall(member);
    return nullptr;  // Value has properties only
  }

 private:
  // Must not be called for the root, whose object is null.
  Accessible& Object() const { return *target_.object; }

  // Depends on the object as it is now: a control inside a window with one action and no value
  // offers Accessible, Component, Action and Text. A window itself has no parent and so no Text.
  std::vector<const char*> Interfaces() const {
    if (target_.root) return {kAccessible, kApplication};
    std::vector<const char*> list{kAccessible, kComponent};
    if (!Object().Actions().empty()) list.push_back(kAction);
    if (Object().HasValue()) list.push_back(kValue);
    if (Object().AccessibleParent()) list.push_back(kText);
    return list;
  }
  bool Implements(const char* interface) const {
    for (const char* i : Interfaces())
      if (std::strcmp(i, interface) == 0) return true;
    return false;
  }

  DBusMessage* Reply() const { return dbus_message_new_method_return(call_); }
  // Null when the arguments were read without fault, so callers test args.Ok() first and return
  // this just on failure.
  DBusMessage* Refused(Reader& args) const {
    return args.Ok() ? nullptr : dbus_message_new_error(call_, DBUS_ERROR_INVALID_ARGS, "");
  }

  // The references a reply carries.
  void WriteSelf(Writer& w) { w.Reference(app_.bus, Path(target_)); }
  // Asking for a path gives the object a number if it had none, which is why this and the methods
  // that write references are not const.
  std::string Path(const Target& t) {
    return t.root ? std::string(kRootPath) : app_.PathOf(*t.object);
  }
  // A D-Bus reference cannot be null, so a missing object is written as an empty bus name with the
  // null path.
  void WriteReference(Writer& w, const Accessible* object) {
    if (!object)
      w.Reference("", kNullPath);
    else
      w.Reference(app_.bus, app_.PathOf(*object));
  }
  // Three levels: the root's parent is the registry's root, a window's is our root, and a
  // control's is the object that holds it.
  void WriteParent(Writer& w) {
    if (target_.root)
      w.Reference(kRegistry, kRootPath);
    else if (Accessible* parent = Object().AccessibleParent())
      WriteReference(w, parent);
    else
      w.Reference(app_.bus, kRootPath);
  }
  int ChildCount() const {
    return target_.root ? static_cast<int>(app_.windows.size()) : Object().ChildCount();
  }
  // For the root the index is checked here, since it goes straight into the vector; for other
  // objects it is left to Child.
  const Accessible* ChildAt(int index) const {
    if (!target_.root) return Object().Child(index);
    if (index < 0 || index >= ChildCount()) return nullptr;
    return app_.windows[static_cast<std::size_t>(index)];
  }
  // Agrees with ChildAt: a window's index is its place in the shown list, a control's its place
  // among its parent's children. The root, and an object not found, give -1.
  int IndexInParent() const {
    if (target_.root) return -1;
    Accessible* parent = Object().AccessibleParent();
    if (!parent) {
      auto at = std::ranges::find(app_.windows, target_.object);
      return at == app_.windows.end() ? -1 : static_cast<int>(at - app_.windows.begin());
    }
    for (int i = 0; i < parent->ChildCount(); ++i)
      if (parent->Child(i) == target_.object) return i;
    return -1;
  }
  std::string Name() const { return target_.root ? app_.name : Object().AccessibleName(); }
  std::uint32_t Role() const {
    return target_.root ? kRoleApplication : RoleNumber(Object().Role());
  }
  // Starts from screen bounds and moves them to the origin asked for. `relative` stays null for
  // screen coordinates, and also for a window asked relative to its parent, so both keep the
  // screen bounds.
  TRect Extents(std::uint32_t coords) const {
    if (target_.root) return {};
    TRect r = Object().ScreenBounds();
    const Accessible* relative = nullptr;
    if (coords == kWindow) {
      relative = target_.object;
      while (relative->AccessibleParent())
        relative = relative->AccessibleParent();
    } else if (coords == kParent) {
      relative = Object().AccessibleParent();
    }
    // A control at screen 300, 220 in a window at 208, 108 comes out at 92, 112; the size is
    // unchanged.
    if (relative && relative != target_.object) {
      TRect origin = relative->ScreenBounds();
      r = TRect{r.left - origin.left, r.top - origin.top, r.right - origin.left,
                r.bottom - origin.top};
    } else if (relative) {
      r = TRect{0, 0, r.Width(), r.Height()};
    }
    return r;
  }

  // Accessible.
  DBusMessage* AccessibleCall(const char* member) {
    Reader args(call_);
    // Stays null for a member not listed below, which makes the call unknown.
    DBusMessage* reply = nullptr;
    auto is = [member](const char* name) { return std::strcmp(member, name) == 0; };
    if (is("GetChildAtIndex")) {
      int index = args.Int32();
      // Tested before Reply(), so a refused call leaves no half-made message to release.
      if (!args.Ok()) return Refused(args);
      reply = Reply();
      Writer w(reply);
      WriteReference(w, ChildAt(index));
    } else if (is("GetChildren")) {
      reply = Reply();
      Writer w(reply);
      Writer list(w, DBUS_TYPE_ARRAY, "(so)");
      // ChildCount and ChildAt treat the root and the other objects alike, so this lists windows
      // for the one and controls for the other.
      for (int i = 0; i < ChildCount(); ++i)
        WriteReference(list, ChildAt(i));
    } else if (is("GetIndexInParent")) {
      reply = Reply();
      Writer(reply).Int32(IndexInParent());
    } else if (is("GetRelationSet")) {
      reply = Reply();
      Writer w(reply);
      Writer set(w, DBUS_TYPE_ARRAY, "(ua(so))");
      WriteRelations(set);
    } else if (is("GetRole")) {
      reply = Reply();
      Writer(reply).UInt32(Role());
    } else if (is("GetRoleName") || is("GetLocalizedRoleName")) {
      reply = Reply();
      // There is no translation: the localized name is the same text as the plain one.
      Writer(reply).String(RoleName(Role()));
    } else if (is("GetState")) {
      reply = Reply();
      Writer w(reply);
      WriteStates(w);
    } else if (is("GetAttributes")) {
      reply = Reply();
      Writer w(reply);
      // The dictionary is sent even when empty, as it is for everything but the root.
      Writer dict(w, DBUS_TYPE_ARRAY, "{ss}");
      if (target_.root) {
        Writer entry(dict, DBUS_TYPE_DICT_ENTRY, nullptr);
        entry.String("toolkit");
        entry.String("trelvo");
      }
    } else if (is("GetApplication")) {
      reply = Reply();
      Writer(reply).Reference(app_.bus, kRootPath);
    } else if (is("GetInterfaces")) {
      reply = Reply();
      Writer w(reply);
      Writer list(w, DBUS_TYPE_ARRAY, "s");
      for (const char* i : Interfaces())
        list.String(i);
    }
    return reply;
  }

  void WriteRelations(Writer& set) {
    if (target_.root) return;
    // Candidates are the objects under the same parent, so a window or a lone control has no
    // relations. A label "Speed" beside a spin button "Speed" gets label-for pointing at the
    // button, and the button gets labelled-by pointing back.
    Accessible* window = Object().AccessibleParent();
    if (!window) return;
    // A label and the control it names point at each other.
    const std::string name = Object().AccessibleName();
    for (int i = 0; i < window->ChildCount(); ++i) {
      Accessible* other = window->Child(i);
      // Without the test for an empty name, unnamed labels and controls would all match each
      // other.
      if (other == target_.object || name.empty()) continue;
      const bool labels = Object().Role() == AccessibleRole::Label &&
                          other->Role() != AccessibleRole::Label && other->AccessibleName() == name;
      const bool labelled = Object().Role() != AccessibleRole::Label &&
                            other->Role() == AccessibleRole::Label &&
                            other->AccessibleName() == name;
      if (!labels && !labelled) continue;
      // Each match makes a relation of its own with one target, so a label that shares its name
      // with two controls sends two label-for entries.
      Writer relation(set, DBUS_TYPE_STRUCT, nullptr);
      relation.UInt32(labels ? kRelationLabelFor : kRelationLabelledBy);
      Writer targets(relation, DBUS_TYPE_ARRAY, "(so)");
      WriteReference(targets, other);
    }
  }

  void WriteStates(Writer& w) {
    std::uint32_t bits[2] = {0, 0};
    // State 39 goes to word 39 / 32 = 1 as bit 39 % 32 = 7; states below 32 land in word 0.
    auto set = [&bits](int state) { bits[state / 32] |= 1u << (state % 32); };
    if (!target_.root) {
      AccessibleStates s = Object().States();
      // AT-SPI tells enabled from sensitive and visible from showing; here one flag sets both of a
      // pair. An enabled, visible, focusable label or button gives 0x43000900 in the first word.
      if (s.enabled) {
        set(kEnabled);
        set(kSensitive);
      }
      if (s.visible) {
        set(kVisible);
        set(kShowing);
      }
      if (s.focusable) set(kFocusable);
      if (s.focused) set(kFocused);
      if (s.isDefault) set(kIsDefault);
      if (s.active) set(kActive);
      if (s.modal) set(kModal);
      if (Object().Role() == AccessibleRole::SpinButton) {
        set(kEditable);
        set(kSingleLine);
      }
    }
    // Both words go out, the low one first, even when they are zero, as they are for the root.
    Writer list(w, DBUS_TYPE_ARRAY, "u");
    list.UInt32(bits[0]);
    list.UInt32(bits[1]);
  }

  // Application.
  DBusMessage* ApplicationCall(const char* member) {
    if (std::strcmp(member, "GetLocale") != 0) return nullptr;
    DBusMessage* reply = Reply();
    Writer(reply).String("");
    return reply;
  }

  // Component.
  DBusMessage* ComponentCall(const char* member) {
    Reader args(call_);
    auto is = [member](const char* name) { return std::strcmp(member, name) == 0; };
    DBusMessage* reply = nullptr;
    if (is("GetExtents") || is("GetPosition") || is("GetSize")) {
      // GetSize carries no coordinate argument, so reading one would fail the call; the size is
      // the same from any origin.
      std::uint32_t coords = is("GetSize") ? kScreen : args.UInt32();
      if (!args.Ok()) return Refused(args);
      TRect r = Extents(coords);
      reply = Reply();
      Writer w(reply);
      if (is("GetExtents")) {
        // GetExtents returns its four numbers inside one struct, while the other two return a pair
        // of separate numbers.
        Writer box(w, DBUS_TYPE_STRUCT, nullptr);
        box.Int32(r.left);
        box.Int32(r.top);
        box.Int32(r.Width());
        box.Int32(r.Height());
      } else if (is("GetPosition")) {
        w.Int32(r.left);
        w.Int32(r.top);
      } else {
        w.Int32(r.Width());
        w.Int32(r.Height());
      }
    } else if (is("Contains") || is("GetAccessibleAtPoint")) {
      int x = args.Int32();
      int y = args.Int32();
      std::uint32_t coords = args.UInt32();
      if (!args.Ok()) return Refused(args);
      TRect r = Extents(coords);
      reply = Reply();
      Writer w(reply);
      if (is("Contains")) {
        // The bounds are already in the caller's coordinates, so the point needs no conversion.
        w.Boolean(r.Contains(x, y));
      } else {
        const Accessible* hit = nullptr;
        // Coordinates of the point relative to the object's own corner, in screen pixels.
        TRect screen = Object().ScreenBounds();
        // r is the object in the caller's coordinates and screen the same object on the screen, so
        // their difference moves the point. For a window at 208, an x of 100 in window coordinates
        // and an x of 308 in screen coordinates both give 308.
        int sx = x - r.left + screen.left;
        int sy = y - r.top + screen.top;
        // Runs from the last child to the first, so where children overlap the later one is found.
        // Just direct children are tried; a point on none of them gives the null reference.
        for (int i = Object().ChildCount() - 1; i >= 0 && !hit; --i)
          if (Object().Child(i)->ScreenBounds().Contains(sx, sy)) hit = Object().Child(i);
        WriteReference(w, hit);
      }
    } else if (is("GetLayer")) {
      reply = Reply();
      // Having no parent is what marks a window here.
      Writer(reply).UInt32(Object().AccessibleParent() ? kLayerWidget : kLayerWindow);
    } else if (is("GetMDIZOrder")) {
      reply = Reply();
      Writer(reply).Int16(0);
    } else if (is("GrabFocus")) {
      // The focus is moved first, so the reply tells whether the object took it.
      bool taken = Object().TakeFocus();
      reply = Reply();
      Writer(reply).Boolean(taken);
    } else if (is("GetAlpha")) {
      reply = Reply();
      Writer(reply).Double(1.0);
    }
    return reply;
  }

  // Action.
  DBusMessage* ActionCall(const char* member) {
    Reader args(call_);
    auto is = [member](const char* name) { return std::strcmp(member, name) == 0; };
    auto actions = Object().Actions();
    // Comes before the index is read, because this member has no arguments and the ones below
    // start with an index.
    if (is("GetActions")) {
      DBusMessage* reply = Reply();
      Writer w(reply);
      Writer list(w, DBUS_TYPE_ARRAY, "(sss)");
      for (AccessibleAction action : actions) {
        Writer entry(list, DBUS_TYPE_STRUCT, nullptr);
        // The three strings are name, description and key binding; the description repeats the
        // name and no key is told.
        entry.String(ActionName(action));
        entry.String(ActionName(action));
        entry.String("");
      }
      return reply;
    }
    int index = args.Int32();
    if (!args.Ok()) return Refused(args);
    // The sign is tested first, so a negative index is not turned into a huge unsigned one. A bad
    // index is no error: DoAction answers false and the text members an empty string.
    const bool inRange = index >= 0 && static_cast<std::size_t>(index) < actions.size();
    DBusMessage* reply = nullptr;
    if (is("DoAction")) {
      bool done = inRange && Object().DoAction(actions[static_cast<std::size_t>(index)]);
      reply = Reply();
      Writer(reply).Boolean(done);
    } else if (is("GetName") || is("GetLocalizedName") || is("GetDescription") ||
               is("GetKeyBinding")) {
      reply = Reply();
      const bool named = inRange && !is("GetKeyBinding");
      Writer(reply).String(named ? ActionName(actions[static_cast<std::size_t>(index)]) : "");
    }
    return reply;
  }

  // Text: offsets count characters.
  static std::vector<std::size_t> CharacterStarts(const std::string& text) {
    // Lists the byte offset at which each character starts, with the text's size as a last entry,
    // so character i covers starts[i] to starts[i + 1]. "aé", three bytes in UTF-8, gives 0, 1, 3;
    // an empty text gives a single 0.
    std::vector<std::size_t> starts;
    std::size_t pos = 0;
    while (pos < text.size()) {
      starts.push_back(pos);
      NextCodePoint(text, pos);
    }
    starts.push_back(text.size());
    return starts;
  }
  static std::string Slice(const std::string& text, int from, int to) {
    auto starts = CharacterStarts(text);
    const int count = static_cast<int>(starts.size()) - 1;
    // A negative or too large end means the end of the text, and the start is then held between 0
    // and that end. In "aé", 1 to -1 gives "é", and 5 to 1 gives an empty string.
    if (to < 0 || to > count) to = count;
    from = std::clamp(from, 0, to);
    return text.substr(
        starts[static_cast<std::size_t>(from)],
        starts[static_cast<std::size_t>(to)] - starts[static_cast<std::size_t>(from)]);
  }
  static int Length(const std::string& text) {
    // One less than the entries, as the last is the end and not a character.
    return static_cast<int>(CharacterStarts(text).size()) - 1;
  }

  DBusMessage* TextCall(const char* member) {
    Reader args(call_);
    auto is = [member](const char* name) { return std::strcmp(member, name) == 0; };
    const std::string text = Object().AccessibleText();
    const int length = Length(text);
    DBusMessage* reply = nullptr;
    if (is("GetText")) {
      int from = args.Int32();
      int to = args.Int32();
      if (!args.Ok()) return Refused(args);
      reply = Reply();
      Writer(reply).String(Slice(text, from, to));
    } else if (is("GetCharacterAtOffset")) {
      int at = args.Int32();
      if (!args.Ok()) return Refused(args);
      // An offset outside the text leaves this empty, and the answer is then 0.
      std::string c = at >= 0 && at < length ? Slice(text, at, at + 1) : std::string();
      std::size_t pos = 0;
      reply = Reply();
      Writer(reply).Int32(c.empty() ? 0 : static_cast<std::int32_t>(NextCodePoint(c, pos)));
    } else if (is("GetTextAtOffset") || is("GetStringAtOffset") || is("GetTextBeforeOffset") ||
               is("GetTextAfterOffset")) {
      // One line of text: every boundary but a character's takes all of it.
      int at = args.Int32();
      std::uint32_t unit = args.UInt32();
      if (!args.Ok()) return Refused(args);
      // The whole line is the starting point, and it stays so for any larger unit at the offset,
      // whatever the offset is.
      int from = 0;
      int to = length;
      const bool character = unit == 0;  // the boundary (or granularity) of a character
      if (is("GetTextBeforeOffset") || is("GetTextAfterOffset")) {
        // Nothing lies before or after the one line, so the range is empty unless characters are
        // asked for. In "abc" at offset 1, before gives 0 to 1, "a", and after gives 2 to 3, "c";
        // before offset 0 it stays empty.
        from = to = 0;
        if (character) {
          int c = is("GetTextBeforeOffset") ? at - 1 : at + 1;
          if (c >= 0 && c < length) from = c, to = c + 1;
        }
      } else if (character) {
        // An offset at or past the end gives an empty range there: in "abc", offset 3 answers 3 to
        // 3.
        from = std::clamp(at, 0, length);
        to = std::min(from + 1, length);
      }
      reply = Reply();
      Writer w(reply);
      w.String(Slice(text, from, to));
      w.Int32(from);
      w.Int32(to);
    } else if (is("GetNSelections")) {
      reply = Reply();
      Writer(reply).Int32(0);
    } else if (is("GetSelection")) {
      reply = Reply();
      Writer w(reply);
      w.Int32(0);
      w.Int32(0);
    } else if (is("GetDefaultAttributes") || is("GetDefaultAttributeSet")) {
      reply = Reply();
      Writer w(reply);
      Writer dict(w, DBUS_TYPE_ARRAY, "{ss}");
    } else if (is("GetAttributes") || is("GetAttributeRun")) {
      reply = Reply();
      Writer w(reply);
      { Writer dict(w, DBUS_TYPE_ARRAY, "{ss}"); }
      // The braces above end the dictionary first, so these offsets stand beside it and not in it.
      // One run without attributes spans the whole text.
      w.Int32(0);
      w.Int32(length);
    } else if (is("GetCharacterExtents") || is("GetRangeExtents")) {
      reply = Reply();
      Writer w(reply);
      TRect r = Object().ScreenBounds();
      w.Int32(r.left);
      w.Int32(r.top);
      w.Int32(r.Width());
      w.Int32(r.Height());
    } else if (is("SetCaretOffset")) {
      reply = Reply();
      // The caret cannot be moved: it is reported at 0 by the CaretOffset property.
      Writer(reply).Boolean(false);
    }
    return reply;
  }

  // Properties.
  DBusMessage* PropertiesCall(const char* member) {
    Reader args(call_);
    // Get, GetAll and Set all begin with the interface whose property is meant. Answer has not
    // tested that one, so the branches below do it themselves.
    std::string interface = args.String();
    if (std::strcmp(member, "GetAll") == 0) {
      if (!args.Ok()) return Refused(args);
      DBusMessage* reply = Reply();
      Writer w(reply);
      Writer dict(w, DBUS_TYPE_ARRAY, "{sv}");
      // An interface the object lacks gives an empty dictionary here, while Get answers with an
      // error.
      if (Implements(interface.c_str()))
        for (const char* name : PropertyNames(interface)) {
          Writer entry(dict, DBUS_TYPE_DICT_ENTRY, nullptr);
          entry.String(name);
          WriteProperty(entry, interface, name);
        }
      return reply;
    }
    std::string name = args.String();
    // The new value is still unread, so the reader is passed on and checked after that last
    // argument.
    if (std::strcmp(member, "Set") == 0) return SetProperty(args, interface, name);
    if (std::strcmp(member, "Get") != 0) return nullptr;
    if (!args.Ok()) return Refused(args);
    if (!Implements(interface.c_str()) || !HasProperty(interface, name))
      return dbus_message_new_error(call_, DBUS_ERROR_UNKNOWN_PROPERTY, name.c_str());
    DBusMessage* reply = Reply();
    Writer w(reply);
    WriteProperty(w, interface, name);
    return reply;
  }

  // GetAll lists these and Get accepts no others. WriteProperty has to handle each name, or it
  // falls into the last case of its interface.
  static std::vector<const char*> PropertyNames(const std::string& interface) {
    if (interface == kAccessible)
      return {"Name", "Description", "Parent", "ChildCount", "Locale", "AccessibleId", "HelpText"};
    if (interface == kApplication) return {"ToolkitName", "Version", "AtspiVersion", "Id"};
    if (interface == kAction) return {"NActions"};
    if (interface == kValue)
      return {"MinimumValue", "MaximumValue", "MinimumIncrement", "CurrentValue", "Text"};
    if (interface == kText) return {"CharacterCount", "CaretOffset"};
    return {};
  }
  static bool HasProperty(const std::string& interface, const std::string& name) {
    for (const char* n : PropertyNames(interface))
      if (name == n) return true;
    return false;
  }

  void WriteProperty(Writer& w, const std::string& interface, const std::string& name) {
    // Opens a variant of the given signature inside w. The temporary lives to the end of the
    // statement that uses it, so the variant is finished before anything else is written.
    auto variant = [&w](const char* signature) {
      return std::make_unique<Writer>(w, DBUS_TYPE_VARIANT, signature);
    };
    if (interface == kAccessible) {
      if (name == "Parent") {
        WriteParent(*variant("(so)"));
      } else if (name == "ChildCount") {
        variant("i")->Int32(ChildCount());
      } else if (name == "Name") {
        variant("s")->String(Name());
      } else if (name == "AccessibleId") {
        // The object's path serves as its id, unique among the objects as long as it is not
        // forgotten.
        variant("s")->String(target_.root ? std::string() : Path(target_));
      } else {
        // The names left, Description, Locale and HelpText, are sent as empty strings.
        variant("s")->String("");
      }
    } else if (interface == kApplication) {
      if (name == "Id")
        variant("i")->Int32(app_.id);
      else
        variant("s")->String(name == "AtspiVersion" ? "2.1" : name == "Version" ? "1" : "trelvo");
    } else if (interface == kAction) {
      variant("i")->Int32(static_cast<std::int32_t>(Object().Actions().size()));
    } else if (interface == kValue) {
      AccessibleValue v = Object().ValueRange();
      if (name == "Text") {
        variant("s")->String(Object().AccessibleText());
        return;
      }
      // The last case is CurrentValue, the one name left after the tests.
      double d = name == "MinimumValue"       ? v.minimum
                 : name == "MaximumValue"     ? v.maximum
                 : name == "MinimumIncrement" ? v.step
                                              : v.current;
      variant("d")->Double(d);
    } else if (interface == kText) {
      // The count is in characters, matching the offsets TextCall uses, not in bytes.
      variant("i")->Int32(name == "CharacterCount" ? Length(Object().AccessibleText()) : 0);
    }
  }

  DBusMessage* SetProperty(Reader& args, const std::string& interface, const std::string& name) {
    double value = args.VariantNumber();
    if (!args.Ok()) return Refused(args);
    bool set = false;
    // Two properties can be written: the root's Id, by which the registry numbers the application,
    // and the current value of an object that has one.
    if (target_.root && interface == kApplication && name == "Id") {
      // A double holds every 32-bit integer exactly, so the number loses nothing on the way
      // through VariantNumber.
      app_.id = static_cast<std::int32_t>(value);
      set = true;
    } else if (!target_.root && interface == kValue && name == "CurrentValue" &&
               Implements(kValue)) {
      set = Object().SetAccessibleValue(value);
    }
    // An object that turns the value down gets the same error as a property that cannot be set.
    if (!set) return dbus_message_new_error(call_, DBUS_ERROR_PROPERTY_READ_ONLY, name.c_str());
    return Reply();
  }

  // The cache: nothing is pushed; a reader asks each object as it goes.
  DBusMessage* CacheCall(const char* member) {
    if (std::strcmp(member, "GetItems") != 0) return nullptr;
    DBusMessage* reply = Reply();
    Writer w(reply);
    // A D-Bus array carries its element type even when empty, so the full signature of a cache
    // item is needed.
    Writer list(w, DBUS_TYPE_ARRAY, "((so)(so)(so)iiassusau)");
    return reply;
  }

  // Both are borrowed from the caller for the length of one call; nothing here releases the
  // message.
  ExportedApplication& app_;
  DBusMessage* call_;
  Target target_;
};

}  // namespace

// Has no default case, so a value outside the enumeration falls through to 0.
std::uint32_t RoleNumber(AccessibleRole role) {
  switch (role) {
    case AccessibleRole::Frame:
      return 23;
    case AccessibleRole::Dialog:
      return 16;
    case AccessibleRole::Label:
      return 29;
    case AccessibleRole::SpinButton:
      return 52;
    case AccessibleRole::PushButton:
      return 43;
  }
  return 0;
}

// The caller owns the message returned and has to release it; null means that the call was not
// recognised.
DBusMessage* Answer(ExportedApplication& app, DBusMessage* call) {
  return Replies(app, call).Answer();
}

}  // namespace platform::atspi
