quillmore_test(platform_tests LABEL unit SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/defaults_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/platform_services_test.cpp)
