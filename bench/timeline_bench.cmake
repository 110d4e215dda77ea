quillmore_benchmark(timeline_bench SOURCES ${CMAKE_CURRENT_LIST_DIR}/timeline_bench.cpp)
