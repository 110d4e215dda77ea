quillmore_benchmark(job_log_bench SOURCES ${CMAKE_CURRENT_LIST_DIR}/job_log_bench.cpp)
