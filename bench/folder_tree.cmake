# Filling and refreshing a big folder in the Folders pane's tree (Xvfb), against ls --group-directories-first.
add_executable(folder_tree_bench ${CMAKE_CURRENT_LIST_DIR}/folder_tree_bench.cpp)
target_link_libraries(folder_tree_bench PRIVATE app bench_support_wx benchmark::benchmark)
