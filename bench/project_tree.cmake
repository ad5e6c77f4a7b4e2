# Listing a big folder in the project tree (Xvfb), against ls --group-directories-first.
add_executable(project_tree_bench ${CMAKE_CURRENT_LIST_DIR}/project_tree_bench.cpp)
target_link_libraries(project_tree_bench PRIVATE app bench_support_wx benchmark::benchmark)
