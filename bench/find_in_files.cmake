# Find in files through the dialog, with every hit in the result list, against
# grep writing its hits to a file. Needs a display (run under xvfb-run -a).
add_executable(find_in_files_bench ${CMAKE_CURRENT_LIST_DIR}/find_in_files_bench.cpp)
target_link_libraries(find_in_files_bench PRIVATE editor bench_support_wx benchmark::benchmark)
