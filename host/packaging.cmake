# The installed layout, the desktop files, the Debian package and the macOS bundle.
#
# Installed tree: bin/Brindle, bin/brindle-cli and lib/libvornik.so.1. The programs find the decoder
# through the runpath $ORIGIN/../lib, so the tree can be moved as a whole and still runs.

install(TARGETS Brindle RUNTIME DESTINATION bin BUNDLE DESTINATION .)
if(TARGET brindle-cli)
  install(TARGETS brindle-cli RUNTIME DESTINATION bin)
endif()
# The programs open the decoder by its soname, libvornik.so.1; the bare libvornik.so link is for
# building against it, and is left out.
install(TARGETS vornik LIBRARY DESTINATION lib NAMELINK_SKIP)

if(NOT APPLE)
  # The date of the release named by the project's version.
  set(BRINDLE_RELEASE_DATE "2026-12-16")
  configure_file(linux/${BRINDLE_APP_ID}.metainfo.xml.in
                 ${CMAKE_CURRENT_BINARY_DIR}/${BRINDLE_APP_ID}.metainfo.xml @ONLY)
  install(FILES linux/${BRINDLE_APP_ID}.desktop DESTINATION share/applications)
  install(FILES icons/${BRINDLE_APP_ID}.svg DESTINATION share/icons/hicolor/scalable/apps)
  install(FILES ${CMAKE_CURRENT_BINARY_DIR}/${BRINDLE_APP_ID}.metainfo.xml
          DESTINATION share/metainfo)
  # Debian's place for the licences: ours, and the notices of every library the programs link or
  # open (/usr/share/doc/brindle/copyright in the package).
  install(FILES linux/copyright DESTINATION share/doc/brindle)
endif()

# Debian package: `cpack -G DEB` in the build folder makes brindle_<version>_<arch>.deb, installed
# under /usr. dpkg-shlibdeps finds the Debian packages of every library the programs and the
# decoder link.
set(CPACK_PACKAGE_NAME "brindle")
set(CPACK_PACKAGE_VENDOR "Brindle")
set(CPACK_PACKAGE_VERSION "${PROJECT_VERSION}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "${PROJECT_DESCRIPTION}")
set(CPACK_PACKAGE_DESCRIPTION
    "A photographer shoots a QR card before each subject. Brindle reads the code in every \
picture, groups each card with the pictures after it, and renames them from a template, with \
dry run, undo and hand correction of codes. It reads JPEG, PNG, TIFF, WebP, BMP, GIF, TGA and \
camera raw files. brindle-cli runs the same renames from the command line.")
set(CPACK_RESOURCE_FILE_LICENSE "${PROJECT_SOURCE_DIR}/LICENSE")
set(CPACK_STRIP_FILES ON)
set(CPACK_PACKAGING_INSTALL_PREFIX "/usr")
set(BRINDLE_PACKAGE_MAINTAINER "Brindle developers <brindle@example.org>" CACHE STRING
    "Maintainer named in the Debian package")
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${BRINDLE_PACKAGE_MAINTAINER}")
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION "graphics")
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# libvornik opens zbar (its second QR engine), libheif1 (HEIC, HEIF, AVIF, with its HEVC and AV1
# decoders), LibRaw and libtiff only when a file needs them: no link for dpkg-shlibdeps to see.
# exiv2, which reads the capture dates, is named too, whatever the build machine's symbols files
# hold.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "libzbar0, libheif1, libraw20, libtiff6, libexiv2-27")
# Qt draws no text without a font; a desktop has one, a bare system may not.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "fonts-dejavu-core")
if(NOT APPLE)
  set(CPACK_GENERATOR "DEB")
endif()
include(CPack)

# macOS bundle: Brindle.app with its Info.plist, libvornik in Contents/Frameworks (the program's
# runpath), linked weakly so that the loader loads it at launch when it is there and launches
# without it when it is not, and signed with the entitlement to read and write the files the user
# chooses. Kept buildable in principle; not built or tested on our machines.
if(APPLE)
  set(BRINDLE_CODESIGN_IDENTITY "-" CACHE STRING
      "Identity that signs Brindle.app (\"-\" signs ad hoc)")
  set(entitlements "${CMAKE_CURRENT_SOURCE_DIR}/macos/Brindle.entitlements")
  # Qt 6 runs on macOS 11 and later.
  if(CMAKE_OSX_DEPLOYMENT_TARGET)
    set(BRINDLE_MACOS_MINIMUM "${CMAKE_OSX_DEPLOYMENT_TARGET}")
  else()
    set(BRINDLE_MACOS_MINIMUM "11.0")
  endif()
  set_target_properties(Brindle PROPERTIES
    MACOSX_BUNDLE ON
    MACOSX_BUNDLE_INFO_PLIST "${CMAKE_CURRENT_SOURCE_DIR}/macos/Info.plist.in"
    BUILD_RPATH "@executable_path/../Frameworks"
    INSTALL_RPATH "@executable_path/../Frameworks"
    XCODE_ATTRIBUTE_CODE_SIGN_ENTITLEMENTS "${entitlements}")
  target_link_options(Brindle PRIVATE "LINKER:-weak_library,$<TARGET_FILE:vornik>")
  set(frameworks "$<TARGET_BUNDLE_CONTENT_DIR:Brindle>/Frameworks")
  add_custom_command(TARGET Brindle POST_BUILD
    COMMAND ${CMAKE_COMMAND} -E make_directory "${frameworks}"
    COMMAND ${CMAKE_COMMAND} -E copy "$<TARGET_FILE:vornik>"
            "${frameworks}/$<TARGET_SONAME_FILE_NAME:vornik>"
    COMMAND codesign --force --sign "${BRINDLE_CODESIGN_IDENTITY}"
            "${frameworks}/$<TARGET_SONAME_FILE_NAME:vornik>"
    COMMAND codesign --force --sign "${BRINDLE_CODESIGN_IDENTITY}"
            --entitlements "${entitlements}" "$<TARGET_BUNDLE_DIR:Brindle>"
    VERBATIM)
endif()
