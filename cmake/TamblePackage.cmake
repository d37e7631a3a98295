# The Debian package: `make package` (or `cpack -G DEB` in the build folder) builds
# tamble_<version>_<arch>.deb from the install rules. Included from the top-level CMakeLists.txt,
# where CPack must be set up.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME tamble)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "Tamble developers")
set(CPACK_PACKAGE_CONTACT "${TAMBLE_PACKAGE_MAINTAINER}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "rubber-band music toy that plays MIDI notes")
# CPack keeps the line breaks as they are and makes an empty line a paragraph break; Debian wants
# lines of at most 80 characters.
string(JOIN "\n" CPACK_PACKAGE_DESCRIPTION
  "Tamble shows a handful of balls joined by rubber strings. A spring simulation"
  "moves them, and a string stretched far beyond its rest length, or squeezed"
  "well below it, plays a General MIDI note. Pull, shake and let go of the"
  "structure, and it makes music."
  ""
  "Balls can be added and deleted, strings joined and cut; the physics, the two"
  "instruments and the colours can be tuned, and a third dimension switched on."
  "Arrangements are saved as small text files. The built-in synthesizer plays"
  "through a General MIDI SoundFont without MIDI hardware; the system's MIDI"
  "ports and a virtual port for other programs are offered too."
  ""
  "The program's captions and help are in Japanese and English. Tamble is free"
  "software under the GNU General Public License, version 3 or later.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
# tamble_<version>_<arch>.deb, as Debian names its packages.
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION sound)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
# The libraries the program links (Qt's X11 window-system plugin comes with Qt Gui's) are found by
# dpkg-shlibdeps; what it reads at run time is named here: a General MIDI SoundFont for the
# built-in synthesizer, a font with Japanese glyphs for the captions, and Qt's further picture
# formats (TIFF, WebP, ...) for background pictures beyond PNG, JPEG, GIF and BMP.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "timgm6mb-soundfont | sf2-soundfont-gm")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "fonts-noto-cjk | fonts-japanese-gothic")
set(CPACK_DEBIAN_PACKAGE_SUGGESTS "qt6-image-formats-plugins, fluid-soundfont-gm")
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
set(CPACK_STRIP_FILES ON)
include(CPack)
