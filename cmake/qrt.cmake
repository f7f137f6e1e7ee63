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

# Sources of a folder and of its sub-folders, except sub-folders that are
# targets of their own (they have a CMakeLists.txt).
function(qrt_glob_sources out)
  file(GLOB_RECURSE _all CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/*.c)
  file(GLOB_RECURSE _lists CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*/CMakeLists.txt)
  set(_src)
  foreach(f IN LISTS _all)
    set(_keep TRUE)
    foreach(l IN LISTS _lists)
      get_filename_component(_d ${l} DIRECTORY)
      string(FIND "${f}" "${_d}/" _at)
      if(_at EQUAL 0)
        set(_keep FALSE)
      endif()
    endforeach()
    if(_keep)
      list(APPEND _src ${f})
    endif()
  endforeach()
  set(${out} ${_src} PARENT_SCOPE)
endfunction()

# One include root: the repository itself. Every include names the header's
# path in the tree (platform/runtime/forms/forms.h, frame/settings.h, ...).
# Every target that compiles our sources comes through here, so it is also
# where each is put behind the check of private headers (qrt_check_includes).
function(qrt_common_includes target)
  target_include_directories(${target} PUBLIC ${PROJECT_SOURCE_DIR})
  set_property(GLOBAL APPEND PROPERTY QRT_TARGETS ${target})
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
  # Listing the tests of a large sanitized executable can take longer than
  # the default 5 s on a busy machine, and a listing cut short stops ctest.
  gtest_discover_tests(${name} DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 300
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

# Marks headers of the current folder as private to it: only its own sources
# and its tests and benchmarks (tests/<folder>, bench/<folder>) may include
# them. Patterns are relative to the folder; "**/" matches any depth. Folders
# named after SHARED_WITH (relative to the root) belong to the same target and
# may include them too.
function(qrt_private_headers)
  cmake_parse_arguments(P "" "" "SHARED_WITH" ${ARGN})
  file(RELATIVE_PATH _folder ${PROJECT_SOURCE_DIR} ${CMAKE_CURRENT_SOURCE_DIR})
  string(JOIN "," _shared ${P_SHARED_WITH})
  foreach(p IN LISTS P_UNPARSED_ARGUMENTS)
    set_property(GLOBAL APPEND PROPERTY QRT_PRIVATE_HEADER_RULES "${_folder}\t${p}\t${_shared}")
  endforeach()
endfunction()

# The build step that refuses an include of another target's private header.
# It runs at every build (a scan of the tree takes a fraction of a second),
# before any target compiles.
function(qrt_check_includes)
  find_package(Python3 REQUIRED COMPONENTS Interpreter)
  get_property(_rules GLOBAL PROPERTY QRT_PRIVATE_HEADER_RULES)
  string(REPLACE ";" "\n" _text "${_rules}")
  file(WRITE ${CMAKE_BINARY_DIR}/private_headers.txt "${_text}\n")
  add_custom_target(qrt_check_includes ALL
    COMMAND ${Python3_EXECUTABLE} ${PROJECT_SOURCE_DIR}/tools/check_includes.py
            ${PROJECT_SOURCE_DIR} ${CMAKE_BINARY_DIR}/private_headers.txt
            ${CMAKE_BINARY_DIR}/private_headers.ok
    COMMENT "Checking includes of private headers"
    VERBATIM)
  get_property(_targets GLOBAL PROPERTY QRT_TARGETS)
  foreach(t IN LISTS _targets)
    add_dependencies(${t} qrt_check_includes)
  endforeach()
endfunction()

# Carries the files matched by `patterns` (relative to the current source
# folder) inside `target` as byte arrays, returned by `ns::function()` as
# declared in `header` (an EmbeddedFile has name, data and size); the source
# is written again when a file changes.
function(qrt_embed_files target header ns function)
  file(GLOB _files CONFIGURE_DEPENDS ${ARGN})
  list(SORT _files)
  set(_out ${CMAKE_CURRENT_BINARY_DIR}/${target}_${function}.cpp)
  add_custom_command(OUTPUT ${_out}
    COMMAND ${CMAKE_COMMAND} -DOUTPUT=${_out} -DHEADER=${header} -DNAMESPACE=${ns} -DFUNCTION=${function}
            "-DFILES=${_files}" -P ${PROJECT_SOURCE_DIR}/cmake/embed_files.cmake
    DEPENDS ${_files} ${PROJECT_SOURCE_DIR}/cmake/embed_files.cmake
    COMMENT "Embedding ${function} into ${target}" VERBATIM)
  target_sources(${target} PRIVATE ${_out})
endfunction()
