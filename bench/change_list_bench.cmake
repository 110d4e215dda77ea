quillmore_benchmark(change_list_bench SOURCES ${CMAKE_CURRENT_LIST_DIR}/change_list_bench.cpp)
