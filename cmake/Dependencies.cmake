# SPDX-License-Identifier: GPL-3.0-or-later
# wxWidgets through wx-config (it ships no CMake package), libiso9660, zlib and liblz4 through
# pkg-config.
find_program(WX_CONFIG wx-config REQUIRED)
find_package(PkgConfig REQUIRED)
pkg_check_modules(ISO9660 REQUIRED IMPORTED_TARGET libiso9660 libcdio)
# The decompressors of CSO (raw deflate) and ZSO (raw LZ4) images.
pkg_check_modules(ZLIB REQUIRED IMPORTED_TARGET zlib)
pkg_check_modules(LZ4 REQUIRED IMPORTED_TARGET liblz4)

function(zandrel_wx_target name libs)
  execute_process(COMMAND ${WX_CONFIG} --cxxflags ${libs}
                  OUTPUT_VARIABLE cflags OUTPUT_STRIP_TRAILING_WHITESPACE COMMAND_ERROR_IS_FATAL ANY)
  execute_process(COMMAND ${WX_CONFIG} --libs ${libs}
                  OUTPUT_VARIABLE ldflags OUTPUT_STRIP_TRAILING_WHITESPACE COMMAND_ERROR_IS_FATAL ANY)
  separate_arguments(cflags UNIX_COMMAND "${cflags}")
  # wxBase's -DwxUSE_GUI=0 would reach the GUI targets through store's public link and
  # break every GUI header; linking only wxBase is what keeps store and convert headless.
  list(REMOVE_ITEM cflags "-DwxUSE_GUI=0")
  separate_arguments(ldflags UNIX_COMMAND "${ldflags}")
  # The include folders as SYSTEM ones: zandrel's warnings (cmake/Warnings.cmake) stop at
  # wx's headers. The rest (-D..., -pthread) stays as it is.
  set(includes)
  set(options)
  foreach(flag IN LISTS cflags)
    if(flag MATCHES "^-I(.+)$")
      list(APPEND includes "${CMAKE_MATCH_1}")
    else()
      list(APPEND options "${flag}")
    endif()
  endforeach()
  add_library(${name} INTERFACE IMPORTED GLOBAL)
  target_include_directories(${name} SYSTEM INTERFACE ${includes})
  target_compile_options(${name} INTERFACE ${options})
  target_link_libraries(${name} INTERFACE ${ldflags})
endfunction()

zandrel_wx_target(wx_base base)
zandrel_wx_target(wx_gui core,base)

find_package(Threads REQUIRED)
