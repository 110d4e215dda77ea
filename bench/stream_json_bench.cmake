quillmore_benchmark(stream_json_bench SOURCES ${CMAKE_CURRENT_LIST_DIR}/stream_json_bench.cpp)
target_compile_definitions(stream_json_bench PRIVATE
  QUILLMORE_AGENT_FIXTURES="${CMAKE_CURRENT_LIST_DIR}/../tests/agents/fixtures")
