quillmore_benchmark(kit_list_bench SOURCES ${CMAKE_CURRENT_LIST_DIR}/kit_list_bench.cpp)
