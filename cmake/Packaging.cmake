# Installation and the Debian package.
#
# The executable and its help file lie together in lib/viviro, so that the
# program finds kv.hlp beside itself; bin/viviro links to it.

set(VIVIRO_APP_ID net.kalvine.Viviro)
set(VIVIRO_PKGDIR lib/viviro)

install(TARGETS viviro RUNTIME DESTINATION ${VIVIRO_PKGDIR})
install(FILES help/kv.hlp DESTINATION ${VIVIRO_PKGDIR})
install(CODE "
  file(MAKE_DIRECTORY \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_BINDIR}\")
  execute_process(COMMAND \${CMAKE_COMMAND} -E create_symlink ../${VIVIRO_PKGDIR}/viviro
                  \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_BINDIR}/viviro\")")

install(FILES packaging/${VIVIRO_APP_ID}.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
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
set(CPACK_PACKAGE_CONTACT "Kalvine Helper developers <viviro@localhost>")
set(CPACK_DEBIAN_PACKAGE_SECTION graphics)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
include(CPack)
