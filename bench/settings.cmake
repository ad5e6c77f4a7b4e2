# settings_bench: load, look-ups and save of a 200 KB AppSettings.xml, against xmllint --noout.
add_executable(settings_bench ${CMAKE_CURRENT_LIST_DIR}/settings_bench.cpp)
target_link_libraries(settings_bench PRIVATE settings bench_support benchmark::benchmark)
