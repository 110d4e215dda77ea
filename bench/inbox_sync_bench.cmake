quillmore_benchmark(inbox_sync_bench SOURCES ${CMAKE_CURRENT_LIST_DIR}/inbox_sync_bench.cpp)
