quillmore_benchmark(all_changes_bench SOURCES ${CMAKE_CURRENT_LIST_DIR}/all_changes_bench.cpp)
