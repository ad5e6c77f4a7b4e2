# Find in files on one file of 1 GiB without a line break, against grep -c:
# time and the growth of peak memory.
add_executable(one_line_search_bench ${CMAKE_CURRENT_LIST_DIR}/one_line_search_bench.cpp)
target_link_libraries(one_line_search_bench PRIVATE seekwell bench_support benchmark::benchmark)
