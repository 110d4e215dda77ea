# Start-up of the whole application against the GitHub stand-in of the tests,
# compiled in here so that the benchmark builds without the tests.
find_package(Qt6 6.4 REQUIRED COMPONENTS HttpServer)
find_package(GTest REQUIRED)
set(stand_in ${PROJECT_SOURCE_DIR}/tests/support)
add_executable(shell_start_bench ${CMAKE_CURRENT_LIST_DIR}/shell_start_bench.cpp ${stand_in}/github_stand_in.cpp
                                 ${stand_in}/stand_in_reply.cpp ${stand_in}/http_header_list.cpp)
target_include_directories(shell_start_bench PRIVATE ${PROJECT_SOURCE_DIR}/tests)
target_link_libraries(shell_start_bench PRIVATE quillmore_core Qt6::HttpServer GTest::gtest)
