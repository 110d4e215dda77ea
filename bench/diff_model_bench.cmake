quillmore_benchmark(diff_model_bench SOURCES ${CMAKE_CURRENT_LIST_DIR}/diff_model_bench.cpp)
