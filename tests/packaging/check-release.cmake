# SPDX-License-Identifier: GPL-3.0-or-later
# The package and the software centre tell the same story: the project's version is the
# one the Debian changelog and the AppStream data give for their newest release, and the
# AppStream homepage is the project's, with the screenshot docs/screenshot.png under it.
#
# cmake -DVERSION=... -DHOMEPAGE=... -DCHANGELOG=... -DMETAINFO=... -P check-release.cmake

file(STRINGS ${CHANGELOG} first LIMIT_COUNT 1)
if(NOT first MATCHES "^pictarn \\(([^)]+)\\) ")
  message(FATAL_ERROR "the changelog does not start with a pictarn entry: \"${first}\"")
endif()
if(NOT CMAKE_MATCH_1 STREQUAL VERSION)
  message(FATAL_ERROR "the changelog's newest entry is ${CMAKE_MATCH_1}, the project is ${VERSION}")
endif()

file(READ ${METAINFO} metainfo)
if(NOT metainfo MATCHES "<releases>[ \n]*<release version=\"([^\"]+)\" date=\"([0-9-]+)\"")
  message(FATAL_ERROR "the metainfo has no release entry at the top of its releases")
endif()
if(NOT CMAKE_MATCH_1 STREQUAL VERSION)
  message(FATAL_ERROR "the metainfo's newest release is ${CMAKE_MATCH_1}, the project is ${VERSION}")
endif()

if(NOT metainfo MATCHES "<url type=\"homepage\">([^<]*)</url>" OR NOT CMAKE_MATCH_1 STREQUAL HOMEPAGE)
  message(FATAL_ERROR "the metainfo's homepage is \"${CMAKE_MATCH_1}\", the project's ${HOMEPAGE}")
endif()
if(NOT metainfo MATCHES "<image type=\"source\"[^>]*>([^<]*)</image>")
  message(FATAL_ERROR "the metainfo has no screenshot")
endif()
set(screenshot "${CMAKE_MATCH_1}")
string(FIND "${screenshot}" "${HOMEPAGE}/" at)
if(NOT at EQUAL 0 OR NOT screenshot MATCHES "/docs/screenshot\\.png$")
  message(FATAL_ERROR "the screenshot ${screenshot} is not docs/screenshot.png under ${HOMEPAGE}")
endif()
