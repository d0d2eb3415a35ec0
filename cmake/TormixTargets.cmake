# Helpers that keep each folder's CMakeLists.txt to the one thing it decides: what a
# library links. Sources are found by globbing so that adding a file needs no edit here;
# a folder's ui/ subfolder (Qt views) never lands in a core library.

function(tormix_sources out dir)
  file(GLOB_RECURSE found CONFIGURE_DEPENDS "${dir}/*.cpp" "${dir}/*.h")
  list(FILTER found EXCLUDE REGEX "/ui/")
  set(${out} ${found} PARENT_SCOPE)
endfunction()

# tormix_library(NAME DIR <folder> [DEPS ...] [NO_RECURSE] [EXCLUDE regex])
function(tormix_library name)
  cmake_parse_arguments(arg "NO_RECURSE" "DIR;EXCLUDE" "DEPS" ${ARGN})
  if(arg_NO_RECURSE)
    file(GLOB found CONFIGURE_DEPENDS "${arg_DIR}/*.cpp" "${arg_DIR}/*.h")
  else()
    tormix_sources(found "${arg_DIR}")
  endif()
  if(arg_EXCLUDE)
    list(FILTER found EXCLUDE REGEX "${arg_EXCLUDE}")
  endif()
  add_library(${name} STATIC ${found})
  target_include_directories(${name} PUBLIC "${PROJECT_SOURCE_DIR}")
  target_link_libraries(${name} PUBLIC ${arg_DEPS})
endfunction()

# tormix_test(NAME DIR <tests folder> DEPS ...): one GoogleTest program per folder,
# every test registered by discovery so none can be forgotten.
function(tormix_test name)
  cmake_parse_arguments(arg "" "DIR" "DEPS;LABELS" ${ARGN})
  file(GLOB_RECURSE found CONFIGURE_DEPENDS "${arg_DIR}/*.cpp" "${arg_DIR}/*.h")
  # Every test program keeps its settings and bench files in the build tree, however it is
  # started, never in the user's own configuration.
  add_executable(${name} ${found} "${PROJECT_SOURCE_DIR}/tests/support/TestHome.cpp")
  target_compile_definitions(${name} PRIVATE TORMIX_TEST_HOME="${CMAKE_BINARY_DIR}/test-home")
  target_link_libraries(${name} PRIVATE ${arg_DEPS} GTest::gmock GTest::gtest_main)
  set(properties ENVIRONMENT "QT_QPA_PLATFORM=offscreen")
  if(arg_LABELS)
    list(APPEND properties LABELS "${arg_LABELS}")
  endif()
  gtest_discover_tests(${name} DISCOVERY_TIMEOUT 30 PROPERTIES ${properties})
endfunction()
