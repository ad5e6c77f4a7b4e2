# results_bench: exporting and sorting a materialised 1,000,000 x 4 result, against sqlite3 -csv and ORDER BY.
add_executable(results_bench ${CMAKE_CURRENT_LIST_DIR}/results_bench.cpp)
target_link_libraries(results_bench PRIVATE database_core bench_support benchmark::benchmark)
