# A click, a Page Down and a pointer move in the text: the CPU time each costs,
# whole process against scite, input through XTest (run under xvfb-run -a).
add_executable(pointer_bench ${CMAKE_CURRENT_LIST_DIR}/pointer_bench.cpp)
target_link_libraries(pointer_bench PRIVATE bench_support_gui X11::X11 benchmark::benchmark)
target_compile_definitions(pointer_bench PRIVATE PLUMORA_BIN_DIR="${CMAKE_BINARY_DIR}/bin")
if(TARGET qorvpro)
  add_dependencies(pointer_bench qorvpro)
endif()
