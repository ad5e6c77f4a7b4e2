# Shared build helpers: wx targets, module sources and test registration.
find_package(Threads REQUIRED)

# The program builds without GoogleTest and Google Benchmark. PLUMORA_TESTS and
# PLUMORA_BENCH: ON asks for the test programs or the benchmarks (configuring
# fails without the library; `make test` and `make bench` say ON), OFF leaves
# them out, AUTO (the default) builds them when the library is installed.
set(PLUMORA_TESTS AUTO CACHE STRING "Build the test programs: AUTO (when GoogleTest is installed), ON or OFF")
set(PLUMORA_BENCH AUTO CACHE STRING "Build the benchmarks: AUTO (when Google Benchmark is installed), ON or OFF")
set_property(CACHE PLUMORA_TESTS PROPERTY STRINGS AUTO ON OFF)
set_property(CACHE PLUMORA_BENCH PROPERTY STRINGS AUTO ON OFF)

# plumora_optional_package(<switch> <package> <what> <out>): finds <package> as
# the switch asks and sets <out> to whether <what> (the programs it guards) are built.
macro(plumora_optional_package switch package what out)
  if(${switch} STREQUAL "AUTO")
    find_package(${package} QUIET)
    set(${out} ${${package}_FOUND})
    if(NOT ${out})
      message(STATUS "${package} not found: the ${what} are left out (-D${switch}=ON asks for them)")
    endif()
  elseif(${switch})
    find_package(${package} REQUIRED)
    set(${out} ON)
  else()
    set(${out} OFF)
  endif()
endmacro()
plumora_optional_package(PLUMORA_TESTS GTest "test programs" PLUMORA_WITH_TESTS)

# wx GUI (GTK3). CMake 3.25's FindwxWidgets has no imported target, so make one.
find_package(wxWidgets 3.2 REQUIRED COMPONENTS webview stc propgrid aui html xrc core xml base)
add_library(plumora_wx INTERFACE)
target_include_directories(plumora_wx SYSTEM INTERFACE ${wxWidgets_INCLUDE_DIRS})
target_compile_definitions(plumora_wx INTERFACE ${wxWidgets_DEFINITIONS})
target_compile_options(plumora_wx INTERFACE ${wxWidgets_CXX_FLAGS})
# The web view brings a web engine of some sixty libraries: only the preview
# library (loaded by name on first use) and its tests link it.
set(_plumora_wx_libs ${wxWidgets_LIBRARIES})
list(FILTER _plumora_wx_libs EXCLUDE REGEX "webview")
set(_plumora_wx_webview_libs ${wxWidgets_LIBRARIES})
list(FILTER _plumora_wx_webview_libs INCLUDE REGEX "webview")
target_link_libraries(plumora_wx INTERFACE ${_plumora_wx_libs})
add_library(plumora_wx_webview INTERFACE)
target_link_libraries(plumora_wx_webview INTERFACE ${_plumora_wx_webview_libs} plumora_wx)

option(PLUMORA_WX_PCH "Precompile the wx headers for GUI targets" ON)
# A precompiled wx header speeds one-file rebuilds; clean parallel builds can be
# slower with it. CMAKE_DISABLE_PRECOMPILE_HEADERS=ON switches it off.
function(plumora_wx_pch target)
  if(PLUMORA_WX_PCH)
    target_precompile_headers(${target} PRIVATE <wx/wx.h> <wx/aui/aui.h> <wx/stc/stc.h>)
  endif()
endfunction()

# plumora_glob_sources(<var> <dir>): the .cpp files of a folder. New files are
# picked up at the next build without touching CMakeLists.txt.
function(plumora_glob_sources var dir)
  file(GLOB _src CONFIGURE_DEPENDS ${dir}/*.cpp ${dir}/*.c)
  set(${var} ${_src} PARENT_SCOPE)
endfunction()

# plumora_add_tests(<name> [GUI] LIBS <libs...> [SOURCES <files...>])
# One GoogleTest binary per module from tests/*.cpp, registered with ctest.
# Tests get a private settings, registry and runtime folder (see
# platform/testing); GUI tests bring up wx under the Xvfb that `make test` runs.
function(plumora_add_tests name)
  if(NOT PLUMORA_WITH_TESTS)
    return()
  endif()
  cmake_parse_arguments(T "GUI" "" "LIBS;SOURCES" ${ARGN})
  if(NOT T_SOURCES)
    plumora_glob_sources(T_SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/tests)
  endif()
  if(NOT T_SOURCES)
    return()
  endif()
  add_executable(${name} ${T_SOURCES})
  if(T_GUI)
    target_link_libraries(${name} PRIVATE ${T_LIBS} platform_testing_gui GTest::gmock)
    target_compile_definitions(${name} PRIVATE PLUMORA_GUI_TEST=1)
  else()
    target_link_libraries(${name} PRIVATE ${T_LIBS} platform_testing GTest::gmock)
  endif()
  target_compile_definitions(${name} PRIVATE
    PLUMORA_TEST_DATA_DIR="${CMAKE_CURRENT_SOURCE_DIR}/tests/data"
    PLUMORA_BIN_DIR="${CMAKE_BINARY_DIR}/bin"
    # The shipped language files and Tidy profiles as the source holds them
    # (build/bin holds the developer's own, see editor/CMakeLists.txt).
    PLUMORA_EDITOR_CONFIG_DIR="${PROJECT_SOURCE_DIR}/editor/config"
    PLUMORA_EDITOR_TIDY_DIR="${PROJECT_SOURCE_DIR}/editor/tidy")
  set_property(GLOBAL APPEND PROPERTY PLUMORA_TEST_PROGRAMS ${name})
  add_test(NAME ${name} COMMAND ${name} --gtest_brief=1)
  set_tests_properties(${name} PROPERTIES TIMEOUT 600)
  if(PLUMORA_SANITIZE)
    # Sanitized programs run several times slower; the run-time options
    # (and the programs the tests start inherit them) are in scripts/sanitizers.
    file(STRINGS ${PROJECT_SOURCE_DIR}/scripts/sanitizers/options.env _env REGEX "^[A-Z]")
    string(REPLACE "@DIR@" "${PROJECT_SOURCE_DIR}/scripts/sanitizers" _env "${_env}")
    set_tests_properties(${name} PROPERTIES TIMEOUT 2400 ENVIRONMENT "${_env}")
  endif()
endfunction()

# The default build is the program and its libraries only (`make run`,
# `make install`); the test programs and their fixtures build with
# `build_tests` (`make test`), the benchmarks with `benchmarks` (`make bench`).
# Called once at the end of the top level: a target is a test's when ctest
# runs it or when every source it has lies in a tests/ or testing/ folder, a
# benchmark's when it is made under bench/.
function(plumora_split_default_build)
  add_custom_target(build_tests)
  add_custom_target(benchmarks)
  get_property(tests GLOBAL PROPERTY PLUMORA_TEST_PROGRAMS)
  _plumora_collect_targets(all_targets ${CMAKE_SOURCE_DIR})
  foreach(t ${all_targets})
    get_target_property(type ${t} TYPE)
    if(NOT type MATCHES "EXECUTABLE|LIBRARY" OR type STREQUAL "INTERFACE_LIBRARY")
      continue()
    endif()
    get_target_property(dir ${t} SOURCE_DIR)
    if(t IN_LIST tests)
      set(group build_tests)
    elseif(dir MATCHES "^${CMAKE_SOURCE_DIR}/bench(/|$)")
      set(group benchmarks)
    else()
      set(group build_tests)
      get_target_property(sources ${t} SOURCES)
      foreach(src ${sources})
        if(NOT src MATCHES "(^|/)(tests|testing)/")
          set(group "")
          break()
        endif()
      endforeach()
    endif()
    if(group)
      set_target_properties(${t} PROPERTIES EXCLUDE_FROM_ALL ON)
      add_dependencies(${group} ${t})
    endif()
  endforeach()
endfunction()

function(_plumora_collect_targets out dir)
  get_property(found DIRECTORY ${dir} PROPERTY BUILDSYSTEM_TARGETS)
  get_property(subdirs DIRECTORY ${dir} PROPERTY SUBDIRECTORIES)
  foreach(sub ${subdirs})
    _plumora_collect_targets(sub_found ${sub})
    list(APPEND found ${sub_found})
  endforeach()
  set(${out} ${found} PARENT_SCOPE)
endfunction()

# plumora_add_fuzzer(<name> SOURCES <files...> LIBS <libs...>)
# A libFuzzer program with its seed corpus in fuzz/corpus/<name>, built only
# with PLUMORA_FUZZ (target `fuzzers`); `make fuzz` runs each for a while.
function(plumora_add_fuzzer name)
  if(NOT PLUMORA_FUZZ)
    return()
  endif()
  cmake_parse_arguments(F "" "" "LIBS;SOURCES" ${ARGN})
  add_executable(${name} EXCLUDE_FROM_ALL ${F_SOURCES})
  target_link_libraries(${name} PRIVATE ${F_LIBS})
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR}/platform/testing/include)
  target_compile_options(${name} PRIVATE -ffunction-sections -fdata-sections)
  target_link_options(${name} PRIVATE -fsanitize=fuzzer -Wl,--gc-sections)
  if(NOT TARGET fuzzers)
    add_custom_target(fuzzers)
  endif()
  add_dependencies(fuzzers ${name})
  set_property(GLOBAL APPEND PROPERTY PLUMORA_FUZZERS "${name}=${CMAKE_CURRENT_SOURCE_DIR}/fuzz/corpus/${name}")
endfunction()
