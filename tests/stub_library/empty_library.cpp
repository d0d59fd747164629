// A shared library that defines nothing of its own: built as libfreetype.so.6 and as
// libfontconfig.so.1, it stands for a font library that is there but lacks its functions.
extern "C" int trelvo_stub_library_marker() {
  return 0;
}
