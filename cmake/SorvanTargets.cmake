# Each source folder is one library target; its sources are the .cpp/.h files of that
# folder (not of subfolders, which are targets of their own).
function(sorvan_library target)
  cmake_parse_arguments(ARG "" "" "DEPENDS;QT;EXTRA_SOURCES" ${ARGN})
  file(GLOB _sources CONFIGURE_DEPENDS
       ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/*.h)
  add_library(${target} STATIC ${_sources} ${ARG_EXTRA_SOURCES})
  target_include_directories(${target} PUBLIC ${PROJECT_SOURCE_DIR}/src)
  target_link_libraries(${target} PUBLIC ${ARG_DEPENDS})
  foreach(_qt IN LISTS ARG_QT)
    target_link_libraries(${target} PUBLIC Qt6::${_qt})
  endforeach()
  if(SORVAN_PCH AND NOT target STREQUAL "sorvan_foundation")
    target_precompile_headers(${target} REUSE_FROM sorvan_foundation)
  endif()
endfunction()

# One test executable per folder: every .cpp of the given test folder.
function(sorvan_test target)
  cmake_parse_arguments(ARG "" "" "DEPENDS" ${ARGN})
  file(GLOB _sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  add_executable(${target} ${_sources})
  target_link_libraries(${target} PRIVATE ${ARG_DEPENDS} GTest::gtest GTest::gmock GTest::gtest_main)
  if(SORVAN_PCH)
    target_precompile_headers(${target} REUSE_FROM sorvan_foundation)
  endif()
  gtest_discover_tests(${target}
    DISCOVERY_TIMEOUT 60
    # Test discovery splits every list, so each property carries a single variable.
    PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen"
               ENVIRONMENT_MODIFICATION "SORVAN_RESOURCES_DIR=set:${SORVAN_RESOURCES_DIR}")
endfunction()
