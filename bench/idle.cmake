# An idle editor's CPU time over a minute, whole process against scite (run under xvfb-run -a).
add_executable(idle_bench ${CMAKE_CURRENT_LIST_DIR}/idle_bench.cpp)
target_link_libraries(idle_bench PRIVATE bench_support_gui benchmark::benchmark)
target_compile_definitions(idle_bench PRIVATE PLUMORA_BIN_DIR="${CMAKE_BINARY_DIR}/bin")
if(TARGET qorvpro)
  add_dependencies(idle_bench qorvpro)
endif()
