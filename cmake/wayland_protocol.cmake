# Turns a Wayland protocol's XML into a client header and its interface code, with
# wayland-scanner, at build time:
#   cmake -DSCANNER=... -DXML=... -DHEADER=... -DCODE=... -P wayland_protocol.cmake
# The layer shell's get_layer_surface names a parameter `namespace`, which C++ cannot take as a
# name: the header is written aside and every `namespace` in it renamed, so that C++ includes it
# as it is, without a macro over a keyword. The code is C and compiled as C, which never sees
# the header.
foreach(variable SCANNER XML HEADER CODE)
  if(NOT DEFINED ${variable})
    message(FATAL_ERROR "wayland_protocol.cmake needs -D${variable}=...")
  endif()
endforeach()

execute_process(COMMAND ${SCANNER} client-header ${XML} ${HEADER}.tmp RESULT_VARIABLE failed)
if(failed)
  message(FATAL_ERROR "wayland-scanner could not read ${XML}")
endif()
file(READ ${HEADER}.tmp text)
string(REGEX REPLACE "([^A-Za-z0-9_])namespace([^A-Za-z0-9_])" "\\1name_space\\2" text "${text}")
file(WRITE ${HEADER} "${text}")
file(REMOVE ${HEADER}.tmp)

execute_process(COMMAND ${SCANNER} private-code ${XML} ${CODE} RESULT_VARIABLE failed)
if(failed)
  message(FATAL_ERROR "wayland-scanner could not read ${XML}")
endif()
