quillmore_benchmark(backdrops_bench SOURCES ${CMAKE_CURRENT_LIST_DIR}/backdrops_bench.cpp)
