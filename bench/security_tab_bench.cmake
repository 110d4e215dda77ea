quillmore_benchmark(security_tab_bench SOURCES ${CMAKE_CURRENT_LIST_DIR}/security_tab_bench.cpp)
