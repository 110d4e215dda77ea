quillmore_benchmark(inbox_scroll_bench SOURCES ${CMAKE_CURRENT_LIST_DIR}/inbox_scroll_bench.cpp)
