# database_bench: materialise 1,000,000 rows x 4 columns from SQLite through ODBC, against sqlite3 -csv and isql.
add_executable(database_bench ${CMAKE_CURRENT_LIST_DIR}/database_bench.cpp)
target_link_libraries(database_bench PRIVATE database_core bench_support benchmark::benchmark)
