# The hex control against grep (find) and tail (open and show the end) on a generated 1 GiB file.
add_executable(bytewarden_bench ${CMAKE_CURRENT_LIST_DIR}/bytewarden_bench.cpp)
target_link_libraries(bytewarden_bench PRIVATE benchmark::benchmark bytewarden_core bytewarden_protocol platform bench_support_wx)
# The window benchmark loads the control by name, as the program does.
add_dependencies(bytewarden_bench bytewarden)
