# Build settings shared by every target: warnings, sanitizers, the model catalogue,
# and helpers for deliverables (shared libraries loaded by the host) and tests.

add_compile_options(-Wall -Wextra)
# g++ 12 at -O3 reports overlapping copies inside std::string's operator+
# that it never makes (fixed in g++ 13); the warning stays on elsewhere.
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU" AND CMAKE_CXX_COMPILER_VERSION VERSION_LESS 13)
  add_compile_options($<$<CONFIG:Release>:-Wno-restrict>)
endif()
if(Q7_FUZZ)
  # Coverage for the fuzzers in every library; the engine itself is linked into fuzz/ only.
  add_compile_options(-fsanitize=fuzzer-no-link)
endif()
if(Q7_SANITIZE)
  add_compile_options(-fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
  add_link_options(-fsanitize=address,undefined)
endif()

# The five models and what is built of each: cmake/models.cmake.
include(${CMAKE_CURRENT_LIST_DIR}/models.cmake)

set(Q7_DRIVER_DIR ${CMAKE_BINARY_DIR}/drivers)
set(Q7_MONITOR_DIR ${CMAKE_BINARY_DIR}/system)

# A deliverable: a shared library that exports only what the platform looks up
# in it, named by its platform file name (NAME.so), placed in OUTDIR.
function(q7_deliverable target file_name outdir)
  set_target_properties(${target} PROPERTIES
    PREFIX "" OUTPUT_NAME ${file_name} SUFFIX ".so"
    LIBRARY_OUTPUT_DIRECTORY ${outdir}
    CXX_VISIBILITY_PRESET hidden VISIBILITY_INLINES_HIDDEN ON)
  target_link_options(${target} PRIVATE -Wl,-Bsymbolic)
  # clang leaves the sanitizer runtime to the executable, so a sanitized
  # shared library has undefined runtime symbols by design.
  if(NOT (Q7_SANITIZE AND CMAKE_CXX_COMPILER_ID MATCHES "Clang"))
    target_link_options(${target} PRIVATE -Wl,--no-undefined)
  endif()
  target_link_libraries(${target} PRIVATE q7plat)
endfunction()

# A GoogleTest executable registered with CTest; LABELS name groups of tests
# (ctest -L): "vectors" for those that run again on the plain paths alone.
function(q7_test name)
  cmake_parse_arguments(T "" "" "SOURCES;LIBS;LABELS" ${ARGN})
  add_executable(${name} ${T_SOURCES})
  target_link_libraries(${name} PRIVATE ${T_LIBS} GTest::gtest GTest::gmock GTest::gtest_main)
  gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60
    PROPERTIES ENVIRONMENT "Q7_BUILD_DIR=${CMAKE_BINARY_DIR}" LABELS "${T_LABELS}")
endfunction()
