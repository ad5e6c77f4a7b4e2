# backup_bench: a numbered backup of a 200 MB file against `cp --reflink=never` on the same file system.
add_executable(backup_bench ${CMAKE_CURRENT_LIST_DIR}/backup_bench.cpp)
target_link_libraries(backup_bench PRIVATE app bench_support benchmark::benchmark)
