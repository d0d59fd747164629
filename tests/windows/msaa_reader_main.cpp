// A reader of the tests' own for the end-to-end tests under Wine: it reads the settings dialog
// through Active Accessibility as Narrator or NVDA would, with oleacc's functions (the ones Wine
// has: AccessibleObjectFromEvent, AccessibleChildren, SetWinEventHook), and prints what it finds
// a line each.
//
//   trelvo_msaa_reader tree         the dialog's client and its children
//   trelvo_msaa_reader events COUNT "ready", then COUNT focus and value events as they come
//   trelvo_msaa_reader press NAME   the default action of the child of that name

#include <windows.h>

#include <oleacc.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

constexpr DWORD kBoundMs = 20000;  // a fault's limit, never a wait for something to happen

void Say(const std::string& line) {
  std::fputs((line + "\n").c_str(), stdout);
  std::fflush(stdout);
}

std::string Utf8(const wchar_t* text) {
  if (!text) return {};
  int size = WideCharToMultiByte(CP_UTF8, 0, text, -1, nullptr, 0, nullptr, nullptr);
  std::string out(size > 0 ? size - 1 : 0, '\0');
  if (size > 1) WideCharToMultiByte(CP_UTF8, 0, text, -1, out.data(), size, nullptr, nullptr);
  return out;
}

std::string Taken(BSTR text) {
  std::string out = Utf8(text);
  SysFreeString(text);
  return out;
}

HWND Dialog() {
  const DWORD end = GetTickCount() + kBoundMs;
  while (GetTickCount() < end) {
    if (HWND window = FindWindowW(nullptr, L"Trelvo Settings")) return window;
    Sleep(20);
  }
  Say("no dialog");
  std::exit(1);
}

// The window's client object. AccessibleObjectFromEvent asks the window for it as
// AccessibleObjectFromWindow does (WM_GETOBJECT, OBJID_CLIENT); under Wine 8 only the former
// hands another process's object over (the latter answers E_NOINTERFACE).
IAccessible* Client(HWND window) {
  IAccessible* client = nullptr;
  VARIANT self;
  VariantInit(&self);
  HRESULT got = AccessibleObjectFromEvent(window, OBJID_CLIENT, CHILDID_SELF, &client, &self);
  if (FAILED(got) || !client) {
    char code[16];
    std::snprintf(code, sizeof code, "%08lx", static_cast<unsigned long>(got));
    Say("no client object: " + std::string(code));
    std::exit(1);
  }
  return client;
}

VARIANT Child(long id) {
  VARIANT v;
  VariantInit(&v);
  v.vt = VT_I4;
  v.lVal = id;
  return v;
}

std::string RoleText(IAccessible* object, long id) {
  VARIANT role;
  VariantInit(&role);
  if (FAILED(object->get_accRole(Child(id), &role)) || role.vt != VT_I4) return "?";
  wchar_t text[64] = {};
  GetRoleTextW(static_cast<DWORD>(role.lVal), text, 64);
  return Utf8(text);
}

std::string Describe(IAccessible* object, long id, POINT origin) {
  BSTR text = nullptr;
  std::string line = RoleText(object, id);
  object->get_accName(Child(id), &text);
  line += "|" + Taken(text);
  VARIANT state;
  VariantInit(&state);
  object->get_accState(Child(id), &state);
  std::string states;
  const std::pair<long, const char*> names[] = {{STATE_SYSTEM_FOCUSABLE, "focusable"},
                                                {STATE_SYSTEM_FOCUSED, "focused"},
                                                {STATE_SYSTEM_DEFAULT, "default"},
                                                {STATE_SYSTEM_UNAVAILABLE, "unavailable"}};
  for (const auto& [bit, name] : names)
    if (state.vt == VT_I4 && (state.lVal & bit))
      states += std::string(states.empty() ? "" : ",") + name;
  line += "|" + states;
  text = nullptr;
  if (object->get_accValue(Child(id), &text) == S_OK) line += "|value=" + Taken(text);
  text = nullptr;
  if (object->get_accDefaultAction(Child(id), &text) == S_OK) line += "|action=" + Taken(text);
  long x = 0, y = 0, w = 0, h = 0;
  if (SUCCEEDED(object->accLocation(&x, &y, &w, &h, Child(id))))
    line += "|" + std::to_string(x - origin.x) + "," + std::to_string(y - origin.y) + " " +
            std::to_string(w) + "x" + std::to_string(h);
  return line;
}

int Tree() {
  HWND window = Dialog();
  IAccessible* client = Client(window);
  POINT origin{0, 0};
  ClientToScreen(window, &origin);
  Say(Describe(client, CHILDID_SELF, origin));
  long count = 0;
  client->get_accChildCount(&count);
  VARIANT children[16];
  long obtained = 0;
  if (count > 16 || FAILED(AccessibleChildren(client, 0, count, children, &obtained))) return 1;
  for (long i = 0; i < obtained; ++i) {
    if (children[i].vt != VT_I4) {
      Say("child " + std::to_string(i) + " is not a simple element");
      continue;
    }
    Say(Describe(client, children[i].lVal, origin));
  }
  VARIANT next;
  VariantInit(&next);
  if (client->accNavigate(NAVDIR_NEXT, Child(1), &next) == S_OK && next.vt == VT_I4)
    Say("after 1|" + std::to_string(next.lVal));
  long x = 0, y = 0, w = 0, h = 0;
  client->accLocation(&x, &y, &w, &h, Child(3));
  VARIANT hit;
  VariantInit(&hit);
  if (client->accHitTest(x + w / 2, y + h / 2, &hit) == S_OK && hit.vt == VT_I4)
    Say("at the middle of 3|" + std::to_string(hit.lVal));
  client->Release();
  return 0;
}

int remaining = 0;

// What a hook heard, in the order it heard it. Reading an object calls into the program, and
// the calls let the next events in meanwhile: so the hook only notes them, and the loop reads
// them one after the other.
struct Heard {
  DWORD event;
  HWND window;
  LONG objectId;
  LONG childId;
};
std::vector<Heard> heard;

void CALLBACK Note(HWINEVENTHOOK, DWORD event, HWND window, LONG objectId, LONG childId, DWORD,
                   DWORD) {
  heard.push_back(Heard{event, window, objectId, childId});
  // The hook runs inside the wait for a message: a message of our own ends the wait.
  PostThreadMessageW(GetCurrentThreadId(), WM_APP, 0, 0);
}

void Tell(const Heard& what) {
  IAccessible* object = nullptr;
  VARIANT child;
  VariantInit(&child);
  if (FAILED(
          AccessibleObjectFromEvent(what.window, what.objectId, what.childId, &object, &child)) ||
      !object) {
    Say("unreadable event");
    return;
  }
  BSTR text = nullptr;
  object->get_accName(child, &text);
  std::string line = what.event == EVENT_OBJECT_FOCUS ? "focus|" : "value|";
  line += RoleText(object, child.lVal) + "|" + Taken(text);
  text = nullptr;
  if (object->get_accValue(child, &text) == S_OK) line += "|" + Taken(text);
  object->Release();
  Say(line);
  --remaining;
}

int Events(int count) {
  HWND window = Dialog();
  DWORD process = 0;
  GetWindowThreadProcessId(window, &process);
  remaining = count;
  HWINEVENTHOOK focus = SetWinEventHook(EVENT_OBJECT_FOCUS, EVENT_OBJECT_FOCUS, nullptr, Note,
                                        process, 0, WINEVENT_OUTOFCONTEXT);
  HWINEVENTHOOK value = SetWinEventHook(EVENT_OBJECT_VALUECHANGE, EVENT_OBJECT_VALUECHANGE, nullptr,
                                        Note, process, 0, WINEVENT_OUTOFCONTEXT);
  if (!focus || !value) return 1;
  Say("ready");
  SetTimer(nullptr, 0, kBoundMs * 2, nullptr);
  MSG msg;
  std::size_t told = 0;
  while (remaining > 0 && GetMessageW(&msg, nullptr, 0, 0) > 0) {
    if (msg.message == WM_TIMER) break;
    DispatchMessageW(&msg);
    while (told < heard.size() && remaining > 0)
      Tell(heard[told++]);  // by index: telling may note more
  }
  UnhookWinEvent(focus);
  UnhookWinEvent(value);
  return remaining == 0 ? 0 : 1;
}

int Press(const std::string& name) {
  IAccessible* client = Client(Dialog());
  long count = 0;
  client->get_accChildCount(&count);
  for (long id = 1; id <= count; ++id) {
    BSTR text = nullptr;
    client->get_accName(Child(id), &text);
    if (Taken(text) != name) continue;
    HRESULT done = client->accDoDefaultAction(Child(id));
    Say("pressed|" + name + "|" + (SUCCEEDED(done) ? "ok" : "failed"));
    client->Release();
    return SUCCEEDED(done) ? 0 : 1;
  }
  Say("no child named " + name);
  return 1;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) return 2;
  const std::string command = argv[1];
  CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
  int result = 2;
  if (command == "tree") result = Tree();
  if (command == "events" && argc > 2) result = Events(std::atoi(argv[2]));
  if (command == "press" && argc > 2) result = Press(argv[2]);
  CoUninitialize();
  return result;
}
