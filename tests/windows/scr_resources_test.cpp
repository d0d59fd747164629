// What trelvo.scr tells the system about itself, read back from the file as the screen-saver
// chooser, Explorer and the loader read it: its name, version information, icon and manifest,
// and the DLLs it needs.

#include <gtest/gtest.h>
#include <windows.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <iterator>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

// The file's path as Windows names it: a Unix path is on Wine's Z: drive.
std::wstring ScrPath() {
  std::wstring path;
  for (const char* c = TRELVO_SCR_PATH; *c; ++c)
    path += *c == '/' ? L'\\' : static_cast<wchar_t>(*c);
  return path.starts_with(L"\\") ? L"Z:" + path : path;
}

std::string ReadBytes(const std::wstring& path) {
  std::ifstream in(path.c_str(), std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

// The file mapped for its resources only, as the chooser maps a saver to list it.
class ScrResources : public ::testing::Test {
 protected:
  void SetUp() override {
    module_ = LoadLibraryExW(ScrPath().c_str(), nullptr,
                             LOAD_LIBRARY_AS_DATAFILE | LOAD_LIBRARY_AS_IMAGE_RESOURCE);
    ASSERT_NE(module_, nullptr) << "error " << GetLastError();
  }
  void TearDown() override {
    if (module_) FreeLibrary(module_);
  }

  // A resource's bytes; empty when the file has none of that type and name.
  std::string Resource(LPCWSTR type, LPCWSTR name) const {
    HRSRC found = FindResourceW(module_, name, type);
    if (!found) return {};
    const void* data = LockResource(LoadResource(module_, found));
    return data ? std::string(static_cast<const char*>(data), SizeofResource(module_, found))
                : std::string();
  }

  HMODULE module_ = nullptr;
};

// Resource types by number, which <windows.h> spells wide only when UNICODE is defined.
const LPCWSTR kIconType = MAKEINTRESOURCEW(3);
const LPCWSTR kGroupIconType = MAKEINTRESOURCEW(14);
const LPCWSTR kManifestType = MAKEINTRESOURCEW(24);

unsigned U16(const std::string& b, std::size_t at) {
  return static_cast<unsigned char>(b.at(at)) | static_cast<unsigned char>(b.at(at + 1)) << 8;
}
std::uint32_t U32(const std::string& b, std::size_t at) {
  return U16(b, at) | static_cast<std::uint32_t>(U16(b, at + 2)) << 16;
}

TEST_F(ScrResources, StringOneIsTheNameTheChooserLists) {
  wchar_t text[64] = {};
  ASSERT_GT(LoadStringW(module_, 1, text, 64), 0) << "error " << GetLastError();
  EXPECT_EQ(std::wstring(text), L"Quenmar Trelvo");
}

TEST_F(ScrResources, VersionInformationNamesTheSaverInUsEnglish) {
  const std::wstring path = ScrPath();
  DWORD ignored = 0;
  const DWORD size = GetFileVersionInfoSizeW(path.c_str(), &ignored);
  ASSERT_GT(size, 0u) << "error " << GetLastError();
  std::vector<char> info(size);
  ASSERT_TRUE(GetFileVersionInfoW(path.c_str(), 0, size, info.data()));

  void* value = nullptr;
  UINT length = 0;
  ASSERT_TRUE(VerQueryValueW(info.data(), L"\\VarFileInfo\\Translation", &value, &length));
  ASSERT_EQ(length, 4u);
  EXPECT_EQ(static_cast<const WORD*>(value)[0], 0x0409) << "US English";
  EXPECT_EQ(static_cast<const WORD*>(value)[1], 1200) << "Unicode";

  std::wstring version;
  for (const char* c = TRELVO_VERSION; *c; ++c)
    version += static_cast<wchar_t>(*c);
  const struct {
    const wchar_t* key;
    std::wstring expected;
  } strings[] = {
      {L"FileDescription", L"SCRNSAVE Quenmar Trelvo"},
      {L"InternalName", L"TRELVO"},
      {L"OriginalFilename", L"trelvo.scr"},
      {L"ProductName", L"Quenmar Trelvo"},
      {L"FileVersion", version},
      {L"ProductVersion", version},
      {L"LegalCopyright", L"Copyright (c) The Trelvo developers. MIT licence."},
  };
  for (const auto& string : strings) {
    SCOPED_TRACE(testing::Message() << "key " << string.key);
    const std::wstring query = std::wstring(L"\\StringFileInfo\\040904B0\\") + string.key;
    ASSERT_TRUE(VerQueryValueW(info.data(), query.c_str(), &value, &length));
    EXPECT_EQ(std::wstring(static_cast<const wchar_t*>(value)), string.expected);
  }

  ASSERT_TRUE(VerQueryValueW(info.data(), L"\\", &value, &length));
  ASSERT_EQ(length, sizeof(VS_FIXEDFILEINFO));
  const auto* fixed = static_cast<const VS_FIXEDFILEINFO*>(value);
  EXPECT_EQ(fixed->dwSignature, 0xFEEF04BDu);
  unsigned major = 0, minor = 0, patch = 0;
  ASSERT_EQ(std::sscanf(TRELVO_VERSION, "%u.%u.%u", &major, &minor, &patch), 3);
  EXPECT_EQ(fixed->dwFileVersionMS, major << 16 | minor);
  EXPECT_EQ(fixed->dwFileVersionLS, patch << 16);
  EXPECT_EQ(fixed->dwFileType, static_cast<DWORD>(VFT_APP));
}

// The group names each image of the icon with its size and colour depth; the image itself
// opens with its bitmap header.
TEST_F(ScrResources, MainIconIsOne32By32ImageOf16Colours) {
  const std::string group = Resource(kGroupIconType, L"MAINICON");
  ASSERT_EQ(group.size(), 6u + 14u) << "a directory of one entry";
  EXPECT_EQ(U16(group, 2), 1u) << "an icon";
  ASSERT_EQ(U16(group, 4), 1u);
  EXPECT_EQ(static_cast<unsigned char>(group[6]), 32);
  EXPECT_EQ(static_cast<unsigned char>(group[7]), 32);
  EXPECT_EQ(static_cast<unsigned char>(group[8]), 16) << "colours";
  EXPECT_EQ(U16(group, 12), 4u) << "bits a pixel";

  const std::string image = Resource(kIconType, MAKEINTRESOURCEW(U16(group, 18)));
  ASSERT_GE(image.size(), 40u);
  EXPECT_EQ(U32(image, 0), 40u);
  EXPECT_EQ(U32(image, 4), 32u);
  EXPECT_EQ(U32(image, 8), 64u) << "colours and mask";
  EXPECT_EQ(U16(image, 14), 4u);
  EXPECT_EQ(U32(group, 14), image.size());

  // And the system makes an icon of it at that size.
  const int id = LookupIconIdFromDirectoryEx(
      reinterpret_cast<PBYTE>(const_cast<char*>(group.data())), TRUE, 32, 32, LR_DEFAULTCOLOR);
  EXPECT_EQ(id, static_cast<int>(U16(group, 18)));
  HICON icon = CreateIconFromResourceEx(reinterpret_cast<PBYTE>(const_cast<char*>(image.data())),
                                        static_cast<DWORD>(image.size()), TRUE, 0x00030000, 32, 32,
                                        LR_DEFAULTCOLOR);
  ASSERT_NE(icon, nullptr) << "error " << GetLastError();
  ICONINFO iconInfo{};
  ASSERT_TRUE(GetIconInfo(icon, &iconInfo));
  BITMAP mask{};
  GetObjectW(iconInfo.hbmMask, sizeof mask, &mask);
  EXPECT_EQ(mask.bmWidth, 32);
  if (iconInfo.hbmColor) DeleteObject(iconInfo.hbmColor);
  DeleteObject(iconInfo.hbmMask);
  DestroyIcon(icon);
}

TEST_F(ScrResources, ManifestAsksForNoElevationAndRealPixels) {
  const std::string manifest = Resource(kManifestType, MAKEINTRESOURCEW(1));
  ASSERT_FALSE(manifest.empty());
  EXPECT_NE(manifest.find("level=\"asInvoker\""), std::string::npos) << manifest;
  EXPECT_NE(manifest.find(">PerMonitorV2, PerMonitor<"), std::string::npos) << manifest;
  EXPECT_NE(manifest.find(">true/pm<"), std::string::npos) << manifest;
}

// One self-contained file: the DLLs it imports come with every Windows, none from the compiler
// (libstdc++, libgcc, winpthread). Read from the file's import directory.
TEST(ScrImports, OnlyTheSystemsOwnDlls) {
  const std::string file = ReadBytes(ScrPath());
  ASSERT_GE(file.size(), sizeof(IMAGE_DOS_HEADER));
  IMAGE_DOS_HEADER dos;
  std::memcpy(&dos, file.data(), sizeof dos);
  ASSERT_EQ(dos.e_magic, IMAGE_DOS_SIGNATURE);
  ASSERT_LE(dos.e_lfanew + sizeof(IMAGE_NT_HEADERS64), file.size());
  IMAGE_NT_HEADERS64 nt;
  std::memcpy(&nt, file.data() + dos.e_lfanew, sizeof nt);
  ASSERT_EQ(nt.Signature, DWORD{IMAGE_NT_SIGNATURE});
  ASSERT_EQ(nt.OptionalHeader.Magic, IMAGE_NT_OPTIONAL_HDR64_MAGIC);

  std::vector<IMAGE_SECTION_HEADER> sections(nt.FileHeader.NumberOfSections);
  const std::size_t sectionsAt = dos.e_lfanew + offsetof(IMAGE_NT_HEADERS64, OptionalHeader) +
                                 nt.FileHeader.SizeOfOptionalHeader;
  ASSERT_LE(sectionsAt + sections.size() * sizeof(IMAGE_SECTION_HEADER), file.size());
  std::memcpy(sections.data(), file.data() + sectionsAt,
              sections.size() * sizeof(IMAGE_SECTION_HEADER));
  // Where an address of the loaded image lies in the file.
  auto offsetOf = [&](DWORD rva) -> std::size_t {
    for (const IMAGE_SECTION_HEADER& s : sections)
      if (rva >= s.VirtualAddress && rva < s.VirtualAddress + s.SizeOfRawData)
        return rva - s.VirtualAddress + s.PointerToRawData;
    return file.size();
  };

  const IMAGE_DATA_DIRECTORY& directory =
      nt.OptionalHeader.DataDirectory[IMAGE_DIRECTORY_ENTRY_IMPORT];
  ASSERT_NE(directory.VirtualAddress, 0u);
  std::set<std::string> imported;
  for (std::size_t at = offsetOf(directory.VirtualAddress);
       at + sizeof(IMAGE_IMPORT_DESCRIPTOR) <= file.size(); at += sizeof(IMAGE_IMPORT_DESCRIPTOR)) {
    IMAGE_IMPORT_DESCRIPTOR descriptor;
    std::memcpy(&descriptor, file.data() + at, sizeof descriptor);
    if (descriptor.Name == 0) break;
    const std::size_t name = offsetOf(descriptor.Name);
    ASSERT_LT(name, file.size());
    std::string dll = file.data() + name;
    std::transform(dll.begin(), dll.end(), dll.begin(), [](char c) {
      return static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
    });
    imported.insert(dll);
  }
  EXPECT_TRUE(imported.count("kernel32.dll"));
  const std::set<std::string> system = {
      "kernel32.dll", "user32.dll",   "gdi32.dll",   "msvcrt.dll",  "shell32.dll",
      "winmm.dll",    "advapi32.dll", "ole32.dll",   "shlwapi.dll", "comdlg32.dll",
      "version.dll",  "imm32.dll",    "uxtheme.dll", "dwmapi.dll",  "shcore.dll"};
  for (const std::string& dll : imported)
    EXPECT_TRUE(system.count(dll) || dll.starts_with("api-ms-win-"))
        << dll << " is not the system's";
}

}  // namespace
