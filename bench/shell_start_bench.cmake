# Start-up of the whole application against the GitHub stand-in, with the
# tests' record builders (header-only), so it builds without the tests.
add_executable(shell_start_bench ${CMAKE_CURRENT_LIST_DIR}/shell_start_bench.cpp)
target_include_directories(shell_start_bench PRIVATE ${PROJECT_SOURCE_DIR}/tests)
target_link_libraries(shell_start_bench PRIVATE quillmore_core quillmore_standin)
