# Load and save of large text files through the encoding pipeline, against cat and iconv.
add_executable(editor_text_bench ${CMAKE_CURRENT_LIST_DIR}/editor_text_bench.cpp)
target_link_libraries(editor_text_bench PRIVATE editor_text bench_support benchmark::benchmark)
