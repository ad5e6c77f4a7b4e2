# results_grid_bench: painting a result grid with a large selection, against wxGrid with the same selection.
# A GUI program: run it under xvfb-run (see bench/README.md).
add_executable(results_grid_bench ${CMAKE_CURRENT_LIST_DIR}/results_grid_bench.cpp)
target_link_libraries(results_grid_bench PRIVATE database_wx bench_support_wx benchmark::benchmark)
