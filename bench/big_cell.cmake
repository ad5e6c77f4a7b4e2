# big_cell_bench: cursor moves across a cell of a megabyte of text, against the same grid without it.
# A GUI program: run it under xvfb-run (see bench/README.md).
add_executable(big_cell_bench ${CMAKE_CURRENT_LIST_DIR}/big_cell_bench.cpp)
target_link_libraries(big_cell_bench PRIVATE grid bench_support_wx benchmark::benchmark)
