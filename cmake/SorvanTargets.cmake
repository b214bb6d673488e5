# Each source folder is one library target; its sources are the .cpp/.h files of that
# folder (not of subfolders, which are targets of their own), but for a main.cpp.
#   DEPENDS          targets its headers expose to its users (linked PUBLIC)
#   PRIVATE_DEPENDS  targets only its sources use (linked PRIVATE)
#   QT               Qt modules, linked PUBLIC: Qt types appear in the headers
function(sorvan_library target)
  cmake_parse_arguments(ARG "" "" "DEPENDS;PRIVATE_DEPENDS;QT;EXTRA_SOURCES" ${ARGN})
  file(GLOB _sources CONFIGURE_DEPENDS
       ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/*.h)
  # A folder's main.cpp belongs to the executable built beside its library.
  list(FILTER _sources EXCLUDE REGEX "/main\\.cpp$")
  add_library(${target} STATIC ${_sources} ${ARG_EXTRA_SOURCES})
  target_include_directories(${target} PUBLIC ${PROJECT_SOURCE_DIR}/src)
  target_link_libraries(${target} PUBLIC ${ARG_DEPENDS} PRIVATE ${ARG_PRIVATE_DEPENDS})
  foreach(_qt IN LISTS ARG_QT)
    target_link_libraries(${target} PUBLIC Qt6::${_qt})
  endforeach()
  # Every library uses the foundation, and with SORVAN_PCH compiles with its precompiled
  # header, so with the definitions it passes on: users of the library need them as well.
  if(NOT target STREQUAL "sorvan_foundation")
    target_link_libraries(${target} PUBLIC sorvan_foundation)
  endif()
  set_property(GLOBAL APPEND PROPERTY SORVAN_LIBRARIES ${target})
  set_target_properties(${target} PROPERTIES SORVAN_FOLDER ${CMAKE_CURRENT_SOURCE_DIR})
  if(SORVAN_PCH AND NOT target STREQUAL "sorvan_foundation")
    target_precompile_headers(${target} REUSE_FROM sorvan_foundation)
  endif()
endfunction()

# One test executable per folder: every .cpp of the given test folder. LABELS marks its tests
# for `ctest -L` (a tier that needs more than the others, such as an X server); PROCESSORS is
# how many cores each of its tests keeps busy (a test with a server and the program of its own
# takes several), so that a parallel ctest does not starve the timing a person would give them.
function(sorvan_test target)
  cmake_parse_arguments(ARG "" "LABELS;PROCESSORS" "DEPENDS" ${ARGN})
  file(GLOB _sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  add_executable(${target} ${_sources})
  target_link_libraries(${target} PRIVATE ${ARG_DEPENDS} GTest::gtest GTest::gmock GTest::gtest_main)
  if(SORVAN_PCH)
    target_precompile_headers(${target} REUSE_FROM sorvan_foundation)
  endif()
  set(_labels)
  if(ARG_LABELS)
    set(_labels LABELS ${ARG_LABELS})
  endif()
  set(_processors)
  if(ARG_PROCESSORS)
    set(_processors PROCESSORS ${ARG_PROCESSORS})
  endif()
  gtest_discover_tests(${target}
    DISCOVERY_TIMEOUT 60
    # Test discovery splits every list, so each property carries a single variable.
    PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen"
               ENVIRONMENT_MODIFICATION "SORVAN_RESOURCES_DIR=set:${SORVAN_RESOURCES_DIR}"
               ${_labels} ${_processors})
  # A sanitizer build's options, also when ctest runs from this folder alone.
  get_property(_environment GLOBAL PROPERTY SORVAN_SANITIZER_ENVIRONMENT)
  if(_environment)
    set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES ${_environment})
  endif()
endfunction()

# Puts OPTIONS in front of the caller's own environment VARIABLE (TSAN_OPTIONS and the like)
# for every test ctest runs. ctest reads the script it writes as it loads each test folder,
# so plain ctest gets them too; test discovery splits every list, so the ENVIRONMENT property
# could not carry them. The script is idempotent: nested folders do not repeat them.
function(sorvan_sanitizer_environment variable options)
  string(STRIP "${options}" options)
  if(options STREQUAL "")
    return()
  endif()
  set(_script ${PROJECT_BINARY_DIR}/sanitizer-${variable}.cmake)
  file(WRITE ${_script}
       "string(FIND \"\$ENV{${variable}}\" \"${options}\" _found)\n"
       "if(_found EQUAL -1)\n"
       "  set(ENV{${variable}} \"${options} \$ENV{${variable}}\")\n"
       "endif()\n")
  set_property(GLOBAL APPEND PROPERTY SORVAN_SANITIZER_ENVIRONMENT ${_script})
endfunction()

# Test code that several test programs share (a fixture with its fakes): every .cpp and .h of
# the folder, whose headers the programs that link it include by file name. An object library,
# so that what its files register with GoogleTest (environments) reaches every program.
function(sorvan_test_support target)
  cmake_parse_arguments(ARG "" "" "DEPENDS" ${ARGN})
  file(GLOB _sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/*.h)
  add_library(${target} OBJECT ${_sources})
  target_include_directories(${target} PUBLIC ${CMAKE_CURRENT_SOURCE_DIR})
  target_link_libraries(${target} PUBLIC ${ARG_DEPENDS} GTest::gtest GTest::gmock)
  if(SORVAN_PCH)
    target_precompile_headers(${target} REUSE_FROM sorvan_foundation)
  endif()
endfunction()

# Writes the library graph the layering test reads: for every library its folder and its
# PUBLIC and PRIVATE links, and the header folders of the Qt modules that only views may use.
# Call once, after every library is defined.
function(sorvan_write_target_graph path)
  get_property(_libraries GLOBAL PROPERTY SORVAN_LIBRARIES)
  set(_json "{}")
  set(_targets "{}")
  foreach(_target IN LISTS _libraries)
    get_target_property(_folder ${_target} SORVAN_FOLDER)
    file(RELATIVE_PATH _folder ${PROJECT_SOURCE_DIR} ${_folder})
    get_target_property(_all ${_target} LINK_LIBRARIES)
    get_target_property(_interface ${_target} INTERFACE_LINK_LIBRARIES)
    # A static library passes its PRIVATE links on as $<LINK_ONLY:...>: linked, not usable.
    set(_public "[]")
    set(_private "[]")
    foreach(_dependency IN LISTS _all)
      list(FIND _interface ${_dependency} _index)
      if(_index EQUAL -1)
        string(JSON _length LENGTH "${_private}")
        string(JSON _private SET "${_private}" ${_length} "\"${_dependency}\"")
      else()
        string(JSON _length LENGTH "${_public}")
        string(JSON _public SET "${_public}" ${_length} "\"${_dependency}\"")
      endif()
    endforeach()
    string(JSON _targets SET "${_targets}" ${_target}
           "{\"folder\": \"${_folder}\", \"public\": ${_public}, \"private\": ${_private}}")
  endforeach()
  string(JSON _json SET "${_json}" targets "${_targets}")
  set(_viewModules "[]")
  foreach(_module IN ITEMS Gui Widgets Svg)
    get_target_property(_directories Qt6::${_module} INTERFACE_INCLUDE_DIRECTORIES)
    foreach(_directory IN LISTS _directories)
      if(_directory MATCHES "/Qt${_module}$")
        string(JSON _length LENGTH "${_viewModules}")
        string(JSON _viewModules SET "${_viewModules}" ${_length} "\"${_directory}\"")
      endif()
    endforeach()
  endforeach()
  string(JSON _json SET "${_json}" viewOnlyQtHeaderFolders "${_viewModules}")
  file(WRITE ${path} "${_json}\n")
endfunction()
