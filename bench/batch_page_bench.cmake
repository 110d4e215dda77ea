quillmore_benchmark(batch_page_bench SOURCES ${CMAKE_CURRENT_LIST_DIR}/batch_page_bench.cpp)
