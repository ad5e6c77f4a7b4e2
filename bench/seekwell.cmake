# Find in files against grep and ripgrep (the rg binary comes from the ripgrep package).
add_executable(seekwell_bench ${CMAKE_CURRENT_LIST_DIR}/seekwell_bench.cpp)
target_link_libraries(seekwell_bench PRIVATE seekwell bench_support benchmark::benchmark)
