# SPDX-License-Identifier: GPL-3.0-or-later
# The Debian package: one package with everything the install puts down.

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME pictarn)
set(CPACK_PACKAGE_VENDOR "Pictarn Developers")
set(CPACK_PACKAGE_CONTACT "Pictarn Developers <dev@pictarn.invalid>")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "photo browser for Palm HotSync folders")
set(CPACK_PACKAGE_DESCRIPTION
  "Pictarn finds the camera photos that Palm Treo and Zire handhelds kept in their\n"
  "HotSync backups (image library databases, Photos databases with their image\n"
  "files, and plain image files), and shows them in a browser with users,\n"
  "categories, sorting and a preview. Photos can be saved, exported to a folder,\n"
  "copied, dragged and printed. The HotSync folder is only ever read.\n"
  "\n"
  "The package also holds pictarn-cli, which lists the users and their photos\n"
  "from a terminal.")
string(JOIN "" CPACK_PACKAGE_DESCRIPTION ${CPACK_PACKAGE_DESCRIPTION})
set(CPACK_STRIP_FILES ON)

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "Pictarn Developers <dev@pictarn.invalid>")
set(CPACK_DEBIAN_PACKAGE_SECTION graphics)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE ${PROJECT_HOMEPAGE_URL})
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# dpkg-shlibdeps sees the linked libraries only: Qt's platform plugins are loaded at
# run time, and without one the window cannot open. TIFF export needs the image
# format plugins. Qt's own dialogs (file panel, print dialog, standard buttons) take
# their texts in the user's language from Qt's translations.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "qt6-qpa-plugins, qt6-translations-l10n")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "qt6-image-formats-plugins, libqt6svg6")
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)

include(CPack)
