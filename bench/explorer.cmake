# explorer_bench: the Tables folder of 10,000 SQLite tables read through the explorer's provider (a whole
# process), against sqlite3 .tables; and the time to fill the tree with them.
add_executable(explorer_bench ${CMAKE_CURRENT_LIST_DIR}/explorer_bench.cpp)
target_link_libraries(explorer_bench PRIVATE database_explorer bench_support_wx benchmark::benchmark)
