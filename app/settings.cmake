# app_settings: the settings store and settings records (no GUI), app/src/settings/.
# Included from the top level before the editor, which uses the records.
# Settings store and records. TinyXML for AppSettings.xml.
# Debian's libtinyxml-dev; its header switches TIXML_USE_STL on by itself.
find_library(TINYXML_LIBRARY tinyxml REQUIRED)
find_path(TINYXML_INCLUDE_DIR tinyxml.h REQUIRED)
plumora_glob_sources(APP_SETTINGS_SOURCES ${CMAKE_SOURCE_DIR}/app/src/settings)
if(APP_SETTINGS_SOURCES)
  add_library(app_settings STATIC ${APP_SETTINGS_SOURCES})
  target_include_directories(app_settings PUBLIC ${CMAKE_SOURCE_DIR}/app/include)
  target_include_directories(app_settings SYSTEM PRIVATE ${TINYXML_INCLUDE_DIR})
  target_compile_definitions(app_settings PUBLIC TIXML_USE_STL)
  target_link_libraries(app_settings PUBLIC platform_core ${TINYXML_LIBRARY})
  plumora_glob_sources(APP_SETTINGS_TESTS ${CMAKE_SOURCE_DIR}/app/tests/settings)
  plumora_add_tests(app_settings_tests LIBS app_settings SOURCES ${APP_SETTINGS_TESTS})
endif()

