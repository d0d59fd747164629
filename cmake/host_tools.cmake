# The build-time tools of a cross build, which must run on the build machine: a native configure
# of this same project in a folder of the build's own, of which only the tools are built. Running
# the Windows tools under Wine instead would make a Wine prefix in the builder's home, and Debian
# has no mingw build of libpng for the PNG one. Sets icon_png_tool and icon_ico_tool.

include(ExternalProject)

set(host_tools_dir ${CMAKE_BINARY_DIR}/host_tools)
set(icon_png_tool ${host_tools_dir}/trelvo_icon_png)
set(icon_ico_tool ${host_tools_dir}/trelvo_icon_ico)
# Built every time, so that a change to a tool's sources reaches it: the native build decides
# what is out of date, and a tool it leaves alone leaves alone what depends on it.
ExternalProject_Add(trelvo_host_tools
  SOURCE_DIR ${PROJECT_SOURCE_DIR}
  BINARY_DIR ${host_tools_dir}
  CMAKE_ARGS -DTRELVO_BENCH=OFF -DTRELVO_WERROR=${TRELVO_WERROR}
  BUILD_COMMAND ${CMAKE_COMMAND} --build <BINARY_DIR> --target trelvo_icon_png trelvo_icon_ico
  BUILD_ALWAYS ON
  BUILD_BYPRODUCTS ${icon_png_tool} ${icon_ico_tool}
  INSTALL_COMMAND "")
