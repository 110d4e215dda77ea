quillmore_benchmark(batch_cycle_bench SOURCES ${CMAKE_CURRENT_LIST_DIR}/batch_cycle_bench.cpp)
