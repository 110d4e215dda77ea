quillmore_benchmark(diff_view_bench SOURCES ${CMAKE_CURRENT_LIST_DIR}/diff_view_bench.cpp)
