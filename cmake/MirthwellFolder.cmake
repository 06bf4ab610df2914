# mw_folder_library(<name> [DEPS <targets>...])
# Builds every .cpp below the calling folder into the static library mw_<name>.
# A folder without sources yet becomes an interface library, so the link graph is fixed from the start.
function(mw_folder_library name)
  cmake_parse_arguments(ARG "" "" "DEPS" ${ARGN})
  file(GLOB_RECURSE srcs CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  list(FILTER srcs EXCLUDE REGEX "/main\\.cpp$")
  if(srcs)
    add_library(mw_${name} STATIC ${srcs})
    target_include_directories(mw_${name} PUBLIC ${PROJECT_SOURCE_DIR})
    target_link_libraries(mw_${name} PUBLIC ${ARG_DEPS})
  else()
    add_library(mw_${name} INTERFACE)
    target_include_directories(mw_${name} INTERFACE ${PROJECT_SOURCE_DIR})
    target_link_libraries(mw_${name} INTERFACE ${ARG_DEPS})
  endif()
endfunction()

# mw_test_folder(<dir> <libs>...)
# One GoogleTest executable per test folder (tests/<dir>), every case registered with ctest.
function(mw_test_folder dir)
  file(GLOB_RECURSE srcs CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/${dir}/*.cpp)
  if(NOT srcs)
    return()
  endif()
  string(REPLACE "/" "_" exe "test_${dir}")
  add_executable(${exe} ${srcs})
  target_link_libraries(${exe} PRIVATE ${ARGN} mw_testsupport GTest::gtest GTest::gmock GTest::gtest_main)
  # Tests find the sources and the build tree through these (the environment variable stays for
  # tests run by hand from another folder).
  target_compile_definitions(${exe} PRIVATE MW_TEST_SOURCE_DIR="${PROJECT_SOURCE_DIR}" MW_TEST_BINARY_DIR="${PROJECT_BINARY_DIR}")
  gtest_discover_tests(${exe} DISCOVERY_TIMEOUT 60 PROPERTIES ENVIRONMENT "MW_SOURCE_DIR=${PROJECT_SOURCE_DIR}")
endfunction()
