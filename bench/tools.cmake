# A tool's output captured into an editor and into the output pane (Xvfb), against ed.
add_executable(tools_bench ${CMAKE_CURRENT_LIST_DIR}/tools_bench.cpp)
target_link_libraries(tools_bench PRIVATE app bench_support_wx benchmark::benchmark)
