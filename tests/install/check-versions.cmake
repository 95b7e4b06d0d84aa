# SPDX-License-Identifier: GPL-3.0-or-later
# The project's version is the one the Debian changelog and the AppStream data give for
# their newest release, so the package and the software centre tell the same story.
#
# cmake -DVERSION=... -DCHANGELOG=... -DMETAINFO=... -P check-versions.cmake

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
