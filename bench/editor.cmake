# Language files and whole-document colouring: the editor wrapper against a bare
# wxStyledTextCtrl doing the same work. Needs a display (run under xvfb-run).
add_executable(editor_bench ${CMAKE_CURRENT_LIST_DIR}/editor_bench.cpp)
target_link_libraries(editor_bench PRIVATE editor bench_support_wx benchmark::benchmark)
