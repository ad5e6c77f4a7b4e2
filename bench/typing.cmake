# Editing helpers in a real editor control: commenting 100k lines against sed,
# sorting 1M lines against LC_ALL=C sort. Needs a display (run under xvfb-run).
add_executable(typing_bench ${CMAKE_CURRENT_LIST_DIR}/typing_bench.cpp)
target_link_libraries(typing_bench PRIVATE editor bench_support_wx benchmark::benchmark)
