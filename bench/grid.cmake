# Grid benchmarks: painting and scrolling against wxGrid, sorting against `LC_ALL=C sort -s`.
# A GUI program: run it under xvfb-run (see bench/README.md).
add_executable(grid_bench ${CMAKE_CURRENT_LIST_DIR}/grid_bench.cpp)
target_link_libraries(grid_bench PRIVATE grid bench_support_wx benchmark::benchmark)
