quillmore_benchmark(markdown_bench SOURCES ${CMAKE_CURRENT_LIST_DIR}/markdown_bench.cpp)
