# Files of one very long line: open to idle and a keystroke at its end, whole
# processes against scite, keys typed through XTest (run under xvfb-run -a).
add_executable(long_line_bench ${CMAKE_CURRENT_LIST_DIR}/long_line_bench.cpp)
target_link_libraries(long_line_bench PRIVATE bench_support_gui X11::X11 benchmark::benchmark)
target_compile_definitions(long_line_bench PRIVATE PLUMORA_BIN_DIR="${CMAKE_BINARY_DIR}/bin")
if(TARGET qorvpro)
  add_dependencies(long_line_bench qorvpro)
endif()
