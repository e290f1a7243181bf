# SPDX-License-Identifier: GPL-3.0-or-later
# The hardening Debian's default build flags give a package (dpkg-buildflags with
# hardening=+all): fortified libc calls, stack protectors, a read-only relocation table bound
# at start-up, and position-independent executables. Every program of the build gets them,
# tests included, so the suite runs what the package ships. The sanitizer and fuzzing builds
# leave them out: their runtimes do their own checking of the same calls.
#
# The same build also records its file names relative to the tree (./store/..., not the
# folder it was cloned into), so that two builds of one tree in different folders give the
# same programs: __FILE__ and the debug information, whose hash is the build id the stripped
# programs keep. gdb finds the sources when started from the top of the tree (or after
# `directory /path/to/zandrel`).
if(ZANDREL_SANITIZE OR ZANDREL_TSAN OR ZANDREL_FUZZ)
  set(ZANDREL_HARDENING_DEFAULT OFF)
else()
  set(ZANDREL_HARDENING_DEFAULT ON)
endif()
option(ZANDREL_HARDENING "Build with Debian's hardening flags (off under the sanitizers)"
       ${ZANDREL_HARDENING_DEFAULT})
# A tree configured once without the sanitizers and then with them keeps the option on in its
# cache; the sanitizers win.
set(ZANDREL_HARDENED OFF)
if(ZANDREL_HARDENING AND NOT (ZANDREL_SANITIZE OR ZANDREL_TSAN OR ZANDREL_FUZZ))
  set(ZANDREL_HARDENED ON)
  # glibc's checks need the optimiser; an unoptimised (Debug) build would only be warned.
  add_compile_options(
    "$<$<NOT:$<CONFIG:Debug>>:-U_FORTIFY_SOURCE;-D_FORTIFY_SOURCE=2>"
    -fstack-protector-strong)
  add_link_options("LINKER:-z,relro" "LINKER:-z,now")
  include(CheckPIESupported)
  check_pie_supported(LANGUAGES C CXX)
  set(CMAKE_POSITION_INDEPENDENT_CODE ON)
  # Of two maps that match, the later wins: the tree, then the build folder (often inside it).
  add_compile_options("-ffile-prefix-map=${PROJECT_SOURCE_DIR}=."
                      "-ffile-prefix-map=${PROJECT_BINARY_DIR}=.")
endif()
