// IAccessible by hand: the methods readers call, answered from the window's description
// (platform/core/accessible.h). Controls are simple elements of the window's client, so a reader
// asks the client about child 1, 2 ...; get_accChild says there is no object of their own.

#include "platform/drivers/win32/win32_msaa_object.h"

#include "platform/win32/windows_api.h"

#include <oleacc.h>

#include <cwchar>
#include <string>

#include "platform/drivers/win32/win32_msaa.h"
#include "platform/runtime/str_to_int.h"
#include "platform/win32/wide_text.h"

namespace platform::win32 {

namespace {

// IAccessible's interface id, said here so that nothing of oleacc is linked in (the program
// would load it at every start).
inline constexpr GUID kIidAccessible = {
    0x618736e0, 0x3c3d, 0x11cf, {0x81, 0x0c, 0x00, 0xaa, 0x00, 0x38, 0x9b, 0x71}};

// The functions of oleacc and oleaut32 the objects use, loaded once; false when they are not
// there.
struct OleFunctions {
  // LoadOleFunctions hands this table out only when all three pointers were found, so the objects
  // call them without testing for null.
  LRESULT(WINAPI* lresultFromObject)(REFIID, WPARAM, LPUNKNOWN) = nullptr;
  HRESULT(WINAPI* createStdAccessibleObject)(HWND, LONG, REFIID, void**) = nullptr;
  BSTR(WINAPI* sysAllocString)(const OLECHAR*) = nullptr;
};

// One window's client, by its id: each call asks the window's description afresh, so an object
// a reader keeps after the window went answers that it is gone.
class ClientObject final : public IAccessible {
 public:
  // Keeps references, not copies: `access` has to outlive the object, however long a reader holds
  // it. The function table is a static of LoadOleFunctions and stays for the life of the program.
  ClientObject(MsaaAccess& access, WindowId window, const OleFunctions& ole)
      : access_(access), window_(window), ole_(ole) {}

  // IUnknown
  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** object) override;
  ULONG STDMETHODCALLTYPE AddRef() override;
  ULONG STDMETHODCALLTYPE Release() override;
  // IDispatch: readers call IAccessible's methods directly.
  HRESULT STDMETHODCALLTYPE GetTypeInfoCount(UINT* count) override;
  HRESULT STDMETHODCALLTYPE GetTypeInfo(UINT, LCID, ITypeInfo**) override;
  HRESULT STDMETHODCALLTYPE GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*) override;
  HRESULT STDMETHODCALLTYPE Invoke(DISPID, REFIID, LCID, WORD, DISPPARAMS*, VARIANT*, EXCEPINFO*,
                                   UINT*) override;
  // IAccessible
  HRESULT STDMETHODCALLTYPE get_accParent(IDispatch** parent) override;
  HRESULT STDMETHODCALLTYPE get_accChildCount(long* count) override;
  HRESULT STDMETHODCALLTYPE get_accChild(VARIANT child, IDispatch** object) override;
  HRESULT STDMETHODCALLTYPE get_accName(VARIANT child, BSTR* name) override;
  HRESULT STDMETHODCALLTYPE get_accValue(VARIANT child, BSTR* value) override;
  HRESULT STDMETHODCALLTYPE get_accDescription(VARIANT child, BSTR* description) override;
  HRESULT STDMETHODCALLTYPE get_accRole(VARIANT child, VARIANT* role) override;
  HRESULT STDMETHODCALLTYPE get_accState(VARIANT child, VARIANT* state) override;
  HRESULT STDMETHODCALLTYPE get_accHelp(VARIANT child, BSTR* help) override;
  HRESULT STDMETHODCALLTYPE get_accHelpTopic(BSTR* file, VARIANT child, long* topic) override;
  HRESULT STDMETHODCALLTYPE get_accKeyboardShortcut(VARIANT child, BSTR* shortcut) override;
  HRESULT STDMETHODCALLTYPE get_accFocus(VARIANT* focus) override;
  HRESULT STDMETHODCALLTYPE get_accSelection(VARIANT* selection) override;
  HRESULT STDMETHODCALLTYPE get_accDefaultAction(VARIANT child, BSTR* action) override;
  HRESULT STDMETHODCALLTYPE accSelect(long flags, VARIANT child) override;
  HRESULT STDMETHODCALLTYPE accLocation(long* left, long* top, long* width, long* height,
                                        VARIANT child) override;
  HRESULT STDMETHODCALLTYPE accNavigate(long direction, VARIANT start, VARIANT* end) override;
  HRESULT STDMETHODCALLTYPE accHitTest(long x, long y, VARIANT* child) override;
  HRESULT STDMETHODCALLTYPE accDoDefaultAction(VARIANT child) override;
  HRESULT STDMETHODCALLTYPE put_accName(VARIANT child, BSTR name) override;
  HRESULT STDMETHODCALLTYPE put_accValue(VARIANT child, BSTR value) override;

 private:
  // Private, so that only Release can end the object; a local ClientObject or a delete from
  // outside does not compile.
  ~ClientObject() = default;
  // The window (child 0, CHILDID_SELF) or one of its controls (1 ..); null for none, or a
  // window that went.
  Accessible* Resolve(const VARIANT& child) const;
  HRESULT Text(const VARIANT& child, BSTR* out, const std::string& text) const;

  // Starts at 1 for the creator: ClientObjectResult owns that reference and gives it up with
  // Release.
  LONG references_ = 1;
  MsaaAccess& access_;
  WindowId window_;
  const OleFunctions& ole_;
};

// A role without a case of its own is told as a plain client area.
long RoleOf(AccessibleRole role) {
  switch (role) {
    case AccessibleRole::Frame:
      return ROLE_SYSTEM_WINDOW;
    case AccessibleRole::Dialog:
      return ROLE_SYSTEM_DIALOG;
    case AccessibleRole::Label:
      return ROLE_SYSTEM_STATICTEXT;
    case AccessibleRole::SpinButton:
      return ROLE_SYSTEM_SPINBUTTON;
    case AccessibleRole::PushButton:
      return ROLE_SYSTEM_PUSHBUTTON;
  }
  return ROLE_SYSTEM_CLIENT;
}

// Builds the MSAA bit set. Two flags are turned round, since MSAA marks the exceptions: a disabled
// object gets UNAVAILABLE, a hidden one INVISIBLE. An enabled, visible, focusable button that has
// the focus thus yields just FOCUSABLE | FOCUSED. READONLY comes from the role, as the states
// carry no such flag here.
long StateOf(const Accessible& object) {
  AccessibleStates s = object.States();
  long state = 0;
  if (!s.enabled) state |= STATE_SYSTEM_UNAVAILABLE;
  if (!s.visible) state |= STATE_SYSTEM_INVISIBLE;
  if (s.focusable) state |= STATE_SYSTEM_FOCUSABLE;
  if (s.focused) state |= STATE_SYSTEM_FOCUSED;
  if (s.isDefault) state |= STATE_SYSTEM_DEFAULT;
  if (object.Role() == AccessibleRole::Label) state |= STATE_SYSTEM_READONLY;
  return state;
}

// The type has to be set with the value: a reader looks at `vt` to know which member of the union
// holds the answer.
void SetLong(VARIANT* v, long value) {
  v->vt = VT_I4;
  v->lVal = value;
}

void SetEmpty(VARIANT* v) {
  v->vt = VT_EMPTY;
}

// Decides both whether get_accDefaultAction names an action and whether accDoDefaultAction
// performs one, so the two agree.
bool HasPress(const Accessible& object) {
  for (AccessibleAction action : object.Actions())
    if (action == AccessibleAction::Press) return true;
  return false;
}

}  // namespace

const OleFunctions* LoadOleFunctions() {
  // The initializer runs once, at the first request, and its outcome is kept either way: after a
  // failure later calls get null again without another attempt to load.
  static const OleFunctions* loaded = []() -> const OleFunctions* {
    // Static as well, because its address is returned and kept by each ClientObject.
    static OleFunctions found;
    HMODULE oleacc = LoadLibraryW(L"oleacc.dll");
    HMODULE oleaut = LoadLibraryW(L"oleaut32.dll");
    if (!oleacc || !oleaut) return nullptr;
    // The step through void* keeps compilers from warning about a cast between unlike function
    // types.
    found.lresultFromObject = reinterpret_cast<decltype(found.lresultFromObject)>(
        reinterpret_cast<void*>(GetProcAddress(oleacc, "LresultFromObject")));
    found.createStdAccessibleObject = reinterpret_cast<decltype(found.createStdAccessibleObject)>(
        reinterpret_cast<void*>(GetProcAddress(oleacc, "CreateStdAccessibleObject")));
    found.sysAllocString = reinterpret_cast<decltype(found.sysAllocString)>(
        reinterpret_cast<void*>(GetProcAddress(oleaut, "SysAllocString")));
    // One missing function makes the whole table unusable, which is what lets the objects skip
    // null checks.
    if (!found.lresultFromObject || !found.createStdAccessibleObject || !found.sysAllocString)
      return nullptr;
    // The object goes to the reader through COM, which the thread takes part in from now on.
    CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
    return &found;
  }();
  return loaded;
}

HRESULT ClientObject::QueryInterface(REFIID riid, void** object) {
  if (!object) return E_POINTER;
  // IAccessible derives from IDispatch and that from IUnknown in a single line, so one pointer
  // serves all three ids.
  if (IsEqualIID(riid, IID_IUnknown) || IsEqualIID(riid, IID_IDispatch) ||
      IsEqualIID(riid, kIidAccessible)) {
    *object = static_cast<IAccessible*>(this);
    // The pointer handed out carries its own reference, which the caller gives back with Release.
    AddRef();
    return S_OK;
  }
  *object = nullptr;
  return E_NOINTERFACE;
}

ULONG ClientObject::AddRef() {
  return static_cast<ULONG>(InterlockedIncrement(&references_));
}

ULONG ClientObject::Release() {
  // The count is taken into a local because `references_` no longer exists once the object has
  // deleted itself; the return value must not read the member.
  LONG left = InterlockedDecrement(&references_);
  if (left == 0) delete this;
  return static_cast<ULONG>(left);
}

// Zero type infos is the truthful answer beside GetTypeInfo, GetIDsOfNames and Invoke, which all
// return E_NOTIMPL.
HRESULT ClientObject::GetTypeInfoCount(UINT* count) {
  if (!count) return E_POINTER;
  *count = 0;
  return S_OK;
}

HRESULT ClientObject::GetTypeInfo(UINT, LCID, ITypeInfo**) {
  return E_NOTIMPL;
}

HRESULT ClientObject::GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*) {
  return E_NOTIMPL;
}

HRESULT ClientObject::Invoke(DISPID, REFIID, LCID, WORD, DISPPARAMS*, VARIANT*, EXCEPINFO*, UINT*) {
  return E_NOTIMPL;
}

// Turns a reader's child number into an object: 0 is the window, 3 is the control at index 2. A
// variant of another type than VT_I4 gives null. The upper and lower limits are not tested here,
// so this relies on Child to give null for an index it does not have.
Accessible* ClientObject::Resolve(const VARIANT& child) const {
  Accessible* window = access_.Find(window_);
  if (!window || child.vt != VT_I4) return nullptr;
  if (child.lVal == CHILDID_SELF) return window;
  return window->Child(child.lVal - 1);
}

// Makes the string a reader receives; the reader then owns the BSTR and frees it. Empty text is
// not an error: it gives a null string and S_FALSE. `*out` is cleared before anything can fail, so
// a caller never sees an old pointer.
HRESULT ClientObject::Text(const VARIANT& child, BSTR* out, const std::string& text) const {
  if (!out) return E_POINTER;
  *out = nullptr;
  (void)child;
  if (text.empty()) return S_FALSE;
  *out = ole_.sysAllocString(Wide(text).c_str());
  return *out ? S_OK : E_OUTOFMEMORY;
}

HRESULT ClientObject::get_accParent(IDispatch** parent) {
  if (!parent) return E_POINTER;
  *parent = nullptr;
  void* hwnd = access_.HandleOf(window_);
  // Both are needed: the HWND for the system to describe, and the map entry, which is gone once
  // the window is hidden even if its HWND still exists.
  if (!hwnd || !access_.Find(window_)) return E_FAIL;
  // The window's frame, as the system describes it.
  return ole_.createStdAccessibleObject(static_cast<HWND>(hwnd), OBJID_WINDOW, IID_IDispatch,
                                        reinterpret_cast<void**>(parent));
}

HRESULT ClientObject::get_accChildCount(long* count) {
  if (!count) return E_POINTER;
  Accessible* window = access_.Find(window_);
  if (!window) return E_FAIL;
  *count = window->ChildCount();
  return S_OK;
}

HRESULT ClientObject::get_accChild(VARIANT child, IDispatch** object) {
  if (!object) return E_POINTER;
  *object = nullptr;
  Accessible* found = Resolve(child);
  // Child 0 is this object itself and so not a child to fetch; it is refused like a number that
  // names no control.
  if (!found || child.lVal == CHILDID_SELF) return E_INVALIDARG;
  // With a null object, S_FALSE tells the reader that the child exists and is to be asked about
  // here, by its number.
  return S_FALSE;  // a simple element of this object
}

HRESULT ClientObject::get_accName(VARIANT child, BSTR* name) {
  Accessible* found = Resolve(child);
  if (!found) return E_INVALIDARG;
  return Text(child, name, found->AccessibleName());
}

HRESULT ClientObject::get_accValue(VARIANT child, BSTR* value) {
  Accessible* found = Resolve(child);
  if (!found) return E_INVALIDARG;
  // Having no value differs from having an empty one: the first is DISP_E_MEMBERNOTFOUND, the
  // second S_FALSE from Text.
  if (!found->HasValue()) {
    if (value) *value = nullptr;
    return DISP_E_MEMBERNOTFOUND;
  }
  return Text(child, value, found->AccessibleText());
}

HRESULT ClientObject::get_accDescription(VARIANT child, BSTR* description) {
  // No object has a description, but the child is still resolved first, so a wrong number or a
  // vanished window is an error rather than an empty answer. The help and shortcut methods below
  // do the same.
  if (!Resolve(child)) return E_INVALIDARG;
  if (description) *description = nullptr;
  return S_FALSE;
}

HRESULT ClientObject::get_accRole(VARIANT child, VARIANT* role) {
  if (!role) return E_POINTER;
  Accessible* found = Resolve(child);
  if (!found) return E_INVALIDARG;
  SetLong(role, RoleOf(found->Role()));
  return S_OK;
}

HRESULT ClientObject::get_accState(VARIANT child, VARIANT* state) {
  if (!state) return E_POINTER;
  Accessible* found = Resolve(child);
  if (!found) return E_INVALIDARG;
  SetLong(state, StateOf(*found));
  return S_OK;
}

HRESULT ClientObject::get_accHelp(VARIANT child, BSTR* help) {
  if (!Resolve(child)) return E_INVALIDARG;
  if (help) *help = nullptr;
  return S_FALSE;
}

HRESULT ClientObject::get_accHelpTopic(BSTR* file, VARIANT child, long* topic) {
  if (!Resolve(child)) return E_INVALIDARG;
  if (file) *file = nullptr;
  if (topic) *topic = 0;
  return S_FALSE;
}

HRESULT ClientObject::get_accKeyboardShortcut(VARIANT child, BSTR* shortcut) {
  if (!Resolve(child)) return E_INVALIDARG;
  if (shortcut) *shortcut = nullptr;
  return S_FALSE;
}

HRESULT ClientObject::get_accFocus(VARIANT* focus) {
  if (!focus) return E_POINTER;
  SetEmpty(focus);
  Accessible* window = access_.Find(window_);
  if (!window) return E_FAIL;
  // Controls are asked before the window, so an active window does not hide the focus of a control
  // in it. With the focus on the control at index 1 the answer is 2.
  for (int i = 0; i < window->ChildCount(); ++i)
    if (window->Child(i)->States().focused) {
      SetLong(focus, i + 1);
      return S_OK;
    }
  // An active window counts as focused when none of its controls is, which covers a window without
  // controls. If neither holds, the variant stays empty and S_FALSE says that the focus is
  // elsewhere.
  if (window->States().focused || window->States().active) {
    SetLong(focus, CHILDID_SELF);
    return S_OK;
  }
  return S_FALSE;
}

HRESULT ClientObject::get_accSelection(VARIANT* selection) {
  if (!selection) return E_POINTER;
  // Nothing here can be selected, so the answer is an empty variant with S_FALSE.
  SetEmpty(selection);
  return S_FALSE;
}

HRESULT ClientObject::get_accDefaultAction(VARIANT child, BSTR* action) {
  Accessible* found = Resolve(child);
  if (!found) return E_INVALIDARG;
  if (!HasPress(*found)) {
    if (action) *action = nullptr;
    return S_FALSE;
  }
  return Text(child, action, "Press");
}

HRESULT ClientObject::accSelect(long flags, VARIANT child) {
  Accessible* found = Resolve(child);
  if (!found) return E_INVALIDARG;
  // Only the bit for taking the focus is looked at; other selection flags are refused when they
  // come alone and ignored when they come with it.
  if (!(flags & SELFLAG_TAKEFOCUS)) return DISP_E_MEMBERNOTFOUND;
  return found->TakeFocus() ? S_OK : S_FALSE;
}

HRESULT ClientObject::accLocation(long* left, long* top, long* width, long* height, VARIANT child) {
  // All four are checked before any is written, so a failing call leaves none of them changed.
  if (!left || !top || !width || !height) return E_POINTER;
  Accessible* found = Resolve(child);
  if (!found) return E_INVALIDARG;
  // Screen pixels: the driver's windows are aware of each monitor's scale, so the bounds the
  // form keeps are the device's.
  TRect r = found->ScreenBounds();
  *left = r.left;
  *top = r.top;
  *width = r.Width();
  *height = r.Height();
  return S_OK;
}

// Walks the controls by number alone, whatever the direction's name: down and right mean the next
// one, up and left the previous. Hidden controls are not skipped. With 3 controls, LASTCHILD from
// the window gives 3, PREVIOUS from 3 gives 2, and NEXT from 3 finds nothing.
HRESULT ClientObject::accNavigate(long direction, VARIANT start, VARIANT* end) {
  if (!end) return E_POINTER;
  SetEmpty(end);
  Accessible* window = access_.Find(window_);
  if (!window || !Resolve(start)) return E_INVALIDARG;
  const long count = window->ChildCount();
  long to = 0;
  switch (direction) {
    case NAVDIR_FIRSTCHILD:
    case NAVDIR_LASTCHILD:
      // Controls are simple elements without children, so only the window can be asked for its
      // first or last child.
      if (start.lVal != CHILDID_SELF) return E_INVALIDARG;
      to = direction == NAVDIR_FIRSTCHILD ? 1 : count;
      break;
    case NAVDIR_NEXT:
    case NAVDIR_DOWN:
    case NAVDIR_RIGHT:
      if (start.lVal == CHILDID_SELF) return S_FALSE;  // the frame's to tell
      to = start.lVal + 1;
      break;
    case NAVDIR_PREVIOUS:
    case NAVDIR_UP:
    case NAVDIR_LEFT:
      if (start.lVal == CHILDID_SELF) return S_FALSE;
      to = start.lVal - 1;
      break;
    default:
      return E_INVALIDARG;
  }
  // Catches stepping off either end, and also a window without controls: there FIRSTCHILD makes
  // `to` 1 and LASTCHILD makes it 0, while `count` is 0. `end` was emptied above and stays so.
  if (to < 1 || to > count) return S_FALSE;
  SetLong(end, to);
  return S_OK;
}

HRESULT ClientObject::accHitTest(long x, long y, VARIANT* child) {
  if (!child) return E_POINTER;
  SetEmpty(child);
  Accessible* window = access_.Find(window_);
  if (!window) return E_FAIL;
  if (!window->ScreenBounds().Contains(x, y)) return S_FALSE;
  // Goes from the last control to the first, so where two overlap the one with the higher number
  // is reported. Hidden controls are passed over, which lets a visible one beneath them, or the
  // window, be found.
  for (int i = window->ChildCount() - 1; i >= 0; --i)
    if (window->Child(i)->States().visible && window->Child(i)->ScreenBounds().Contains(x, y)) {
      SetLong(child, i + 1);
      return S_OK;
    }
  // Inside the window but over no visible control, the point belongs to the client itself.
  SetLong(child, CHILDID_SELF);
  return S_OK;
}

HRESULT ClientObject::accDoDefaultAction(VARIANT child) {
  Accessible* found = Resolve(child);
  if (!found) return E_INVALIDARG;
  // Tested before DoAction so that a reader can tell an object with no action from one whose press
  // did not succeed, which is E_FAIL.
  if (!HasPress(*found)) return DISP_E_MEMBERNOTFOUND;
  return found->DoAction(AccessibleAction::Press) ? S_OK : E_FAIL;
}

HRESULT ClientObject::put_accName(VARIANT, BSTR) {
  return E_NOTIMPL;
}

// Values are set as whole numbers only. The reader's text is turned into UTF-8 and parsed first,
// so text that is no number is refused with E_INVALIDARG before the control is touched; a number
// that the control turns down gives E_FAIL.
HRESULT ClientObject::put_accValue(VARIANT child, BSTR value) {
  Accessible* found = Resolve(child);
  if (!found) return E_INVALIDARG;
  if (!found->HasValue() || !value) return DISP_E_MEMBERNOTFOUND;
  std::optional<std::int32_t> number = StrToInt(Utf8(value));
  if (!number) return E_INVALIDARG;
  return found->SetAccessibleValue(*number) ? S_OK : E_FAIL;
}

std::intptr_t ClientObjectResult(MsaaAccess& access, WindowId window, std::uintptr_t wParam) {
  const OleFunctions* ole = LoadOleFunctions();
  if (!ole) return 0;
  auto* object = new ClientObject(access, window, *ole);
  // On success the system takes the references it needs for the reader. The Release that follows
  // drops the creator's own, so after a failure it is the last one and deletes the object.
  LRESULT result = ole->lresultFromObject(kIidAccessible, wParam, object);
  object->Release();
  // A negative result is a failure HRESULT, not an answer for WM_GETOBJECT, so it becomes 0,
  // meaning no object.
  return result < 0 ? 0 : result;
}

}  // namespace platform::win32
