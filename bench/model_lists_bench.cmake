quillmore_benchmark(model_lists_bench SOURCES ${CMAKE_CURRENT_LIST_DIR}/model_lists_bench.cpp)
