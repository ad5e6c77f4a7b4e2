# Start-up and big-file open as whole processes against scite and geany (run under xvfb-run -a).
add_executable(startup_bench ${CMAKE_CURRENT_LIST_DIR}/startup_bench.cpp)
target_link_libraries(startup_bench PRIVATE bench_support_gui benchmark::benchmark)
target_compile_definitions(startup_bench PRIVATE PLUMORA_BIN_DIR="${CMAKE_BINARY_DIR}/bin")
if(TARGET qorvpro)
  add_dependencies(startup_bench qorvpro)
endif()
