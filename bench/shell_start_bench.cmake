# Start-up of the whole application against the GitHub stand-in of the tests,
# so it needs them built.
if(TARGET quillmore_test_support)
  add_executable(shell_start_bench ${CMAKE_CURRENT_LIST_DIR}/shell_start_bench.cpp)
  target_link_libraries(shell_start_bench PRIVATE quillmore_core quillmore_test_support)
endif()
