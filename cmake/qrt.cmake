# Helpers shared by every folder's CMakeLists.txt.
include_guard(GLOBAL)

# Adds each listed subdirectory that has a CMakeLists.txt: a target appears in
# a folder when its code does.
function(qrt_add_subdirectories)
  foreach(dir IN LISTS ARGN)
    if(EXISTS ${CMAKE_CURRENT_SOURCE_DIR}/${dir}/CMakeLists.txt)
      add_subdirectory(${dir})
    endif()
  endforeach()
endfunction()

# Sources of a folder (not recursive).
function(qrt_glob_sources out)
  file(GLOB _src CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/*.c)
  set(${out} ${_src} PARENT_SCOPE)
endfunction()

# Include roots: the tree itself (frame/..., layout/...) and platform/
# (kernel.h, runtime/basic.h, host.h, ...).
function(qrt_common_includes target)
  target_include_directories(${target} PUBLIC ${PROJECT_SOURCE_DIR} ${PROJECT_SOURCE_DIR}/platform)
endfunction()

# A subsystem folder as a static library, compiled into each deliverable that
# links it.
function(qrt_static_library name)
  qrt_glob_sources(_src)
  if(NOT _src)
    return()
  endif()
  add_library(${name} STATIC ${_src})
  qrt_common_includes(${name})
  set_target_properties(${name} PROPERTIES CXX_VISIBILITY_PRESET hidden VISIBILITY_INLINES_HIDDEN ON)
  target_link_libraries(${name} PUBLIC ${ARGN})
endfunction()

# A GoogleTest executable over the sources of the current folder (and any
# extra ones given), registered with CTest test by test.
function(qrt_test name)
  cmake_parse_arguments(T "" "" "SOURCES;LIBS" ${ARGN})
  qrt_glob_sources(_src)
  if(NOT _src AND NOT T_SOURCES)
    return()
  endif()
  add_executable(${name} ${_src} ${T_SOURCES})
  qrt_common_includes(${name})
  target_compile_definitions(${name} PRIVATE
    QRT_SOURCE_DIR="${PROJECT_SOURCE_DIR}"
    QRT_BINARY_DIR="${CMAKE_BINARY_DIR}")
  target_link_libraries(${name} PRIVATE ${T_LIBS} GTest::gtest GTest::gtest_main Threads::Threads)
  include(GoogleTest)
  gtest_discover_tests(${name} DISCOVERY_MODE PRE_TEST
    WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR}
    PROPERTIES ENVIRONMENT "QARTO32_TEST=1")
endfunction()

# A stand-in or engine shared library from the sources of the current folder.
# Stand-ins export everything (default visibility); deliverables pass HIDDEN
# and mark their entry points themselves.
function(qrt_shared_library name)
  cmake_parse_arguments(L "HIDDEN" "" "LIBS" ${ARGN})
  qrt_glob_sources(_src)
  if(NOT _src)
    return()
  endif()
  add_library(${name} SHARED ${_src})
  qrt_common_includes(${name})
  if(L_HIDDEN)
    set_target_properties(${name} PROPERTIES CXX_VISIBILITY_PRESET hidden VISIBILITY_INLINES_HIDDEN ON)
  endif()
  target_link_libraries(${name} PUBLIC ${L_LIBS})
endfunction()

# A Google Benchmark executable over the sources of the current folder.
function(qrt_bench name)
  cmake_parse_arguments(B "" "" "LIBS" ${ARGN})
  qrt_glob_sources(_src)
  if(NOT _src)
    return()
  endif()
  add_executable(${name} ${_src})
  qrt_common_includes(${name})
  target_compile_definitions(${name} PRIVATE QRT_SOURCE_DIR="${PROJECT_SOURCE_DIR}")
  target_link_libraries(${name} PRIVATE ${B_LIBS} benchmark::benchmark benchmark::benchmark_main)
endfunction()
