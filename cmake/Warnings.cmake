# SPDX-License-Identifier: GPL-3.0-or-later
# zandrel_warnings: the warnings every target of zandrel's own is built with. Third-party
# headers (wxWidgets, GoogleTest, libcdio, nlohmann) come in as SYSTEM include folders, so
# these apply to zandrel's code alone. ZANDREL_WERROR makes them errors.
set(ZANDREL_WARNINGS
  -Wall -Wextra -Wpedantic
  -Wcast-qual               # a cast that drops const
  -Wformat=2                # printf formats that are not literals
  -Wmissing-declarations    # a free function that belongs in an anonymous namespace
  -Wnon-virtual-dtor        # a class with virtual functions and a destructor that is not
  -Woverloaded-virtual      # a function that hides a base class's virtual one
  -Wold-style-cast)         # a C cast, which hides what it converts
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
  list(APPEND ZANDREL_WARNINGS
    -Wduplicated-cond       # the same condition twice in an if-else chain
    -Wlogical-op)           # && or || where & or | was meant, or the same operand twice
endif()
set(ZANDREL_SHADOW_WARNING -Wshadow)  # a name that hides another (a member, an outer local)
if(ZANDREL_WERROR)
  list(APPEND ZANDREL_WARNINGS -Werror)
endif()

function(zandrel_warnings_target name)
  add_library(${name} INTERFACE)
  target_compile_options(${name} INTERFACE "$<$<COMPILE_LANGUAGE:CXX>:${ARGN}>")
endfunction()

zandrel_warnings_target(zandrel_warnings ${ZANDREL_WARNINGS} ${ZANDREL_SHADOW_WARNING})
# The test programs: all but -Wshadow, which GCC raises against GoogleTest itself. Its
# INSTANTIATE_TEST_SUITE_P wraps a test list's name generator in a function whose parameter is
# called `info`, the very name the generators' own parameter has.
zandrel_warnings_target(zandrel_test_warnings ${ZANDREL_WARNINGS})
