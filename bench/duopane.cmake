# The compare engine (read, pair, merge, write the report) against GNU diff and git diff --patience.
add_executable(duopane_bench ${CMAKE_CURRENT_LIST_DIR}/duopane_bench.cpp)
target_link_libraries(duopane_bench PRIVATE duopane_engine bench_support benchmark::benchmark)
