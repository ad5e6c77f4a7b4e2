# Spell checking a 1 MB English text through the spell-check dialog's walk, against `aspell list` (Xvfb).
add_executable(spell_bench ${CMAKE_CURRENT_LIST_DIR}/spell_bench.cpp)
target_link_libraries(spell_bench PRIVATE editor bench_support_wx benchmark::benchmark)
