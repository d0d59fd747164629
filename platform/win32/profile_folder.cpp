#include "platform/win32/windows_api.h"

#include <knownfolders.h>
#include <shlobj.h>

#include "platform/files/profile_location.h"
#include "platform/win32/wide_text.h"

namespace platform {

namespace {

// "C:\..." or "\\server\share\...": a relative or empty variable names no folder.
bool IsAbsolute(std::wstring_view path) {
  if (path.size() >= 3 && path[1] == L':' && (path[2] == L'\\' || path[2] == L'/')) return true;
  return path.size() >= 2 && path[0] == L'\\' && path[1] == L'\\';
}

std::wstring EnvironmentVariable(const wchar_t* name) {
  const DWORD size = GetEnvironmentVariableW(name, nullptr, 0);
  if (size == 0) return {};
  std::wstring value(size, L'\0');
  const DWORD length = GetEnvironmentVariableW(name, value.data(), size);
  value.resize(length < size ? length : 0);
  return value;
}

}  // namespace

// %APPDATA% first, as the environment the program was started with names it (as
// XDG_CONFIG_HOME on Linux), else where the system keeps the user's roaming folder. Not
// verified to exist: a first save makes it, as it makes any missing folder.
std::string ProfileFolder() {
  std::wstring folder = EnvironmentVariable(L"APPDATA");
  if (!IsAbsolute(folder)) {
    PWSTR known = nullptr;
    if (SUCCEEDED(
            SHGetKnownFolderPath(FOLDERID_RoamingAppData, KF_FLAG_DONT_VERIFY, nullptr, &known)))
      folder = known;
    CoTaskMemFree(known);
  }
  return IsAbsolute(folder) ? win32::Utf8(folder) : std::string();
}

// Where the system's own profile functions put a bare name; on a terminal server, the user's
// private copy of it.
std::string LegacyProfileFolder() {
  wchar_t folder[MAX_PATH + 1];
  const UINT length = GetWindowsDirectoryW(folder, MAX_PATH + 1);
  if (length == 0 || length > MAX_PATH) return {};
  return win32::Utf8(std::wstring_view(folder, length));
}

}  // namespace platform
