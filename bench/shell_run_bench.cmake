quillmore_benchmark(shell_run_bench SOURCES ${CMAKE_CURRENT_LIST_DIR}/shell_run_bench.cpp)
