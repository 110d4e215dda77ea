quillmore_benchmark(diff_parser_bench SOURCES ${CMAKE_CURRENT_LIST_DIR}/diff_parser_bench.cpp)
