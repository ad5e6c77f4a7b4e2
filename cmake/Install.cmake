# `cmake --install` (and `make install PREFIX=...`): the program, its
# libraries, the resource library, help, the settings seeds (Config, Tidy,
# Aspell), a desktop entry and the icon. DESTDIR is honoured as usual.
#
#   <prefix>/bin/qorvpro
#   <prefix>/lib/plumora/           shared libraries and libraries loaded by name
#   <prefix>/share/plumora-pro/     help, Config, Tidy and Aspell seeds
#   <prefix>/share/applications/plumora-pro.desktop
#   <prefix>/share/icons/hicolor/scalable/apps/plumora-pro.svg
set(PLUMORA_INSTALL_LIBDIR lib/plumora)
set(PLUMORA_INSTALL_DATADIR share/plumora-pro)

if(TARGET qorvpro)
  install(TARGETS qorvpro RUNTIME DESTINATION bin)
endif()
# Libraries: linked ones (found through the program's run path) and the
# ones loaded by file name (looked up in <prefix>/lib/plumora).
foreach(lib platform_core platform resources seekwell duopane bytewarden editor_preview qorvpro_main)
  if(TARGET ${lib})
    install(TARGETS ${lib} LIBRARY DESTINATION ${PLUMORA_INSTALL_LIBDIR})
  endif()
endforeach()

install(DIRECTORY ${CMAKE_SOURCE_DIR}/resources/help/ DESTINATION ${PLUMORA_INSTALL_DATADIR}/help)
install(DIRECTORY DESTINATION ${PLUMORA_INSTALL_DATADIR}/Aspell)
install(FILES ${CMAKE_SOURCE_DIR}/resources/desktop/plumora-pro.desktop DESTINATION share/applications)
install(FILES ${CMAKE_SOURCE_DIR}/resources/desktop/plumora-pro.svg DESTINATION share/icons/hicolor/scalable/apps)

# The install step itself: a staged install into a temporary prefix and a
# start of the installed program with a temporary home.
if(PLUMORA_WITH_TESTS AND BUILD_TESTING AND TARGET qorvpro)
  add_test(NAME install_into_prefix COMMAND bash ${CMAKE_SOURCE_DIR}/scripts/test-install ${CMAKE_BINARY_DIR})
  set_tests_properties(install_into_prefix PROPERTIES TIMEOUT 180)
endif()
