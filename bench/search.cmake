# Replace all and tabs to blanks in the editor control against sed and expand on
# the same generated 20 MB file. Needs a display (run under xvfb-run).
add_executable(search_bench ${CMAKE_CURRENT_LIST_DIR}/search_bench.cpp)
target_link_libraries(search_bench PRIVATE editor bench_support_wx benchmark::benchmark)
