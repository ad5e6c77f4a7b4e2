# Bulk edits, Mark All and Find All on a 20 MB text against the stream tools
# that do the same (sed, expand, sort, grep). Needs a display (xvfb-run -a).
add_executable(bulk_edit_bench ${CMAKE_CURRENT_LIST_DIR}/bulk_edit_bench.cpp)
target_link_libraries(bulk_edit_bench PRIVATE editor bench_support_wx benchmark::benchmark)
