# Installation and the Debian package.
#
# The executable and its help file lie together in lib/viviro, so that the
# program finds kv.hlp beside itself; bin/viviro links to it. The converter
# lies beside it, also as KALVINE.EXE (the name Execute starts by default, and
# looks for in the program's own directory first), with its module that reads
# OpenEXR; bin/kalvine links to it.

set(VIVIRO_APP_ID net.kalvine.Viviro)
set(VIVIRO_PKGDIR lib/viviro)

install(TARGETS viviro RUNTIME DESTINATION ${VIVIRO_PKGDIR})
install(FILES help/kv.hlp DESTINATION ${VIVIRO_PKGDIR})

# A symbolic link NAME in DIR (relative to the prefix) that points to TARGET.
function(viviro_install_symlink dir name target)
  install(CODE "
    file(MAKE_DIRECTORY \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${dir}\")
    execute_process(COMMAND \${CMAKE_COMMAND} -E create_symlink ${target}
                    \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${dir}/${name}\")")
endfunction()
viviro_install_symlink(${CMAKE_INSTALL_BINDIR} viviro ../${VIVIRO_PKGDIR}/viviro)
if(TARGET kalvine)
  install(TARGETS kalvine RUNTIME DESTINATION ${VIVIRO_PKGDIR})
  # Its check of OpenEXR inputs, loaded from modules/ beside it when one is
  # read (in a folder of its own, not one that ldconfig would be run for).
  install(TARGETS kalvine_openexr LIBRARY DESTINATION ${VIVIRO_PKGDIR}/modules)
  viviro_install_symlink(${VIVIRO_PKGDIR} KALVINE.EXE kalvine)
  viviro_install_symlink(${CMAKE_INSTALL_BINDIR} kalvine ../${VIVIRO_PKGDIR}/kalvine)
endif()

# Manual pages and the changelog, compressed as Debian wants them (gzip -9,
# no name or time stamp in the header, so the same text gives the same bytes);
# the copyright file as it is.
set(VIVIRO_DOCDIR ${CMAKE_INSTALL_DATADIR}/doc/viviro)
set(compressed)
function(viviro_gzip source output)
  add_custom_command(OUTPUT ${output}
    COMMAND sh -c "gzip -9n -c \"$1\" > \"$2\"" sh ${source} ${output}
    DEPENDS ${source} VERBATIM)
  set(compressed ${compressed} ${output} PARENT_SCOPE)
endfunction()
file(MAKE_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR}/man ${CMAKE_CURRENT_BINARY_DIR}/doc)
set(man_pages ${CMAKE_CURRENT_SOURCE_DIR}/packaging/man/viviro.1)
if(TARGET kalvine)
  # The converter's page lists the formats from the converter's own help.
  set(page ${CMAKE_CURRENT_BINARY_DIR}/man/kalvine.1)
  add_custom_command(OUTPUT ${page}
    COMMAND sh ${CMAKE_CURRENT_SOURCE_DIR}/packaging/man/make_kalvine_page
            ${CMAKE_CURRENT_SOURCE_DIR}/packaging/man/kalvine.1.in $<TARGET_FILE:kalvine> ${page}
    DEPENDS kalvine ${CMAKE_CURRENT_SOURCE_DIR}/packaging/man/kalvine.1.in
            ${CMAKE_CURRENT_SOURCE_DIR}/packaging/man/make_kalvine_page VERBATIM)
  list(APPEND man_pages ${page})
endif()
foreach(page ${man_pages})
  get_filename_component(name ${page} NAME)
  viviro_gzip(${page} ${CMAKE_CURRENT_BINARY_DIR}/man/${name}.gz)
  install(FILES ${CMAKE_CURRENT_BINARY_DIR}/man/${name}.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
endforeach()
viviro_gzip(${CMAKE_CURRENT_SOURCE_DIR}/packaging/debian/changelog ${CMAKE_CURRENT_BINARY_DIR}/doc/changelog.gz)
add_custom_target(viviro_docs ALL DEPENDS ${compressed})
install(FILES ${CMAKE_CURRENT_BINARY_DIR}/doc/changelog.gz packaging/debian/copyright DESTINATION ${VIVIRO_DOCDIR})

# The desktop entry names the image types the converter reads.
add_executable(make_desktop_entry packaging/make_desktop_entry.cpp)
target_link_libraries(make_desktop_entry PRIVATE kv_converter)
set(desktop_entry ${CMAKE_CURRENT_BINARY_DIR}/${VIVIRO_APP_ID}.desktop)
add_custom_command(OUTPUT ${desktop_entry}
  COMMAND make_desktop_entry ${CMAKE_CURRENT_SOURCE_DIR}/packaging/${VIVIRO_APP_ID}.desktop.in ${desktop_entry}
  DEPENDS make_desktop_entry ${CMAKE_CURRENT_SOURCE_DIR}/packaging/${VIVIRO_APP_ID}.desktop.in VERBATIM)
add_custom_target(viviro_desktop_entry ALL DEPENDS ${desktop_entry})
install(FILES ${desktop_entry} DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES packaging/${VIVIRO_APP_ID}.metainfo.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)

# Icon 400 rendered at its own size and larger.
add_executable(make_icon packaging/make_icon.cpp)
target_link_libraries(make_icon PRIVATE kv_resources Qt6::Gui)
set(icon_pngs)
foreach(size 32 64 128 256)
  set(png ${CMAKE_CURRENT_BINARY_DIR}/icons/${size}/${VIVIRO_APP_ID}.png)
  add_custom_command(OUTPUT ${png}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_CURRENT_BINARY_DIR}/icons/${size}
    COMMAND ${CMAKE_COMMAND} -E env QT_QPA_PLATFORM=offscreen $<TARGET_FILE:make_icon> ${png} ${size}
    DEPENDS make_icon)
  list(APPEND icon_pngs ${png})
  install(FILES ${png} DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps)
endforeach()
add_custom_target(viviro_icons ALL DEPENDS ${icon_pngs})

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME viviro)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Dialog front end for the Kalvine image converter")
set(CPACK_PACKAGE_DESCRIPTION "Kalvine Helper puts dialogs on the kalvine command-line image converter,
which the package brings along. Type or browse an input and an output image
name, pick options in five option dialogs (Output, General, Colour, Scaling
and Viewing), watch the converter's command line being recomposed at every
keystroke, and run it with Execute; each run is shown in a console window.
.
The converter, kalvine, reads the command lines the dialogs compose and does
the image work with ImageMagick's Magick++: 62 output formats, colour
reduction and dithering, gamma, scaling, flipping and mirroring.")
set(CPACK_PACKAGE_CONTACT "Kalvine Helper developers <viviro@kalvine.net>")
set(CPACK_DEBIAN_PACKAGE_SECTION graphics)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# Qt's readers of TIFF, Targa, WebP and the like, for the picture of a result
# in the console; Qt loads them as plugins, so no library dependency names them.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "qt6-image-formats-plugins")
# Beyond the libraries linked: the converter runs netpbm's and GDAL's
# writers of the formats they write, and reads OpenEXR through the library's
# extra coders.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "netpbm, gdal-bin, libmagickcore-6.q16-6-extra")
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
include(CPack)
