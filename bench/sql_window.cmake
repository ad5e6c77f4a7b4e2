# sql_window_bench: a 20,000-statement INSERT script in one transaction run the SQL window's way, against sqlite3.
add_executable(sql_window_bench ${CMAKE_CURRENT_LIST_DIR}/sql_window_bench.cpp)
target_link_libraries(sql_window_bench PRIVATE database_core bench_support benchmark::benchmark)
