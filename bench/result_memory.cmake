# result_memory_bench: resident memory before, while and after showing a 1,000,000-row SQLite result.
# A GUI program: run it under xvfb-run (see bench/README.md).
add_executable(result_memory_bench ${CMAKE_CURRENT_LIST_DIR}/result_memory_bench.cpp)
target_link_libraries(result_memory_bench PRIVATE database_wx bench_support_wx benchmark::benchmark)
