quillmore_benchmark(code_viewer_bench SOURCES ${CMAKE_CURRENT_LIST_DIR}/code_viewer_bench.cpp)
