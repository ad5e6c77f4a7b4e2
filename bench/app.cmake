# Opening and saving big files through the real text document and view (Xvfb).
add_executable(app_bench ${CMAKE_CURRENT_LIST_DIR}/app_bench.cpp)
target_link_libraries(app_bench PRIVATE editor bench_support_wx benchmark::benchmark)
