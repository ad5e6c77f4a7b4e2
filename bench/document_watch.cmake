# Outside-change reaction against inotifywait (inotify-tools) and column numbers
# on 1,000,000 lines against awk. Needs a display (xvfb-run -a).
add_executable(document_watch_bench ${CMAKE_CURRENT_LIST_DIR}/document_watch_bench.cpp)
target_link_libraries(document_watch_bench PRIVATE editor bench_support_wx benchmark::benchmark)
