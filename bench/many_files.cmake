# Opening many files at once and reopening a session, whole processes against geany and scite (run under xvfb-run -a).
add_executable(many_files_bench ${CMAKE_CURRENT_LIST_DIR}/many_files_bench.cpp)
target_link_libraries(many_files_bench PRIVATE bench_support_gui X11::X11 benchmark::benchmark)
target_compile_definitions(many_files_bench PRIVATE PLUMORA_BIN_DIR="${CMAKE_BINARY_DIR}/bin")
if(TARGET qorvpro)
  add_dependencies(many_files_bench qorvpro)
endif()
