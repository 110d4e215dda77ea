quillmore_benchmark(secret_scan_bench SOURCES ${CMAKE_CURRENT_LIST_DIR}/secret_scan_bench.cpp)
