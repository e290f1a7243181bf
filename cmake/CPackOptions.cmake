# SPDX-License-Identifier: GPL-3.0-or-later
# Read by cpack when it runs: the time every file of the package carries is the last commit's
# (SOURCE_DATE_EPOCH, which CPack applies to all the package holds), unless one is given.
# Outside a git checkout, with none given, the files carry the time of packaging.
if(NOT DEFINED ENV{SOURCE_DATE_EPOCH})
  find_program(ZANDREL_GIT git)
  if(ZANDREL_GIT)
    execute_process(COMMAND ${ZANDREL_GIT} -C ${CPACK_ZANDREL_SOURCE_DIR} log -1 --format=%ct
                    OUTPUT_VARIABLE epoch OUTPUT_STRIP_TRAILING_WHITESPACE
                    RESULT_VARIABLE status ERROR_QUIET)
    if(status EQUAL 0 AND epoch MATCHES "^[0-9]+$")
      set(ENV{SOURCE_DATE_EPOCH} ${epoch})
    endif()
  endif()
endif()
