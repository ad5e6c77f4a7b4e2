# The function list's parser on a 500 KB C file against universal-ctags on the
# same file. No display needed: the parser has no GUI.
add_executable(function_list_bench ${CMAKE_CURRENT_LIST_DIR}/function_list_bench.cpp)
target_link_libraries(function_list_bench PRIVATE editor_funclist bench_support benchmark::benchmark)
