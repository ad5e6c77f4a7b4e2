# Handing files to a running editor, process start to exit, against geany (run under xvfb-run -a).
add_executable(instance_bench ${CMAKE_CURRENT_LIST_DIR}/instance_bench.cpp)
target_link_libraries(instance_bench PRIVATE bench_support benchmark::benchmark)
target_compile_definitions(instance_bench PRIVATE PLUMORA_BIN_DIR="${CMAKE_BINARY_DIR}/bin")
if(TARGET qorvpro)
  add_dependencies(instance_bench qorvpro)
endif()
