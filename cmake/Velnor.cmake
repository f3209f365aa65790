# Warnings are errors on our own code; third-party headers come in as system headers.
# GCC 12's -Wrestrict reports overlapping copies inside libstdc++'s own string
# concatenation at -O2 (a known false positive), so it stays a warning-free build without it.
set(VELNOR_WARNINGS -Wall -Wextra -Werror -Wno-missing-field-initializers -Wno-restrict)

if(VELNOR_FUZZ)
  if(NOT CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
    message(FATAL_ERROR "VELNOR_FUZZ needs clang (CC=clang CXX=clang++)")
  endif()
  # Everything the harnesses call is instrumented for libFuzzer's coverage; only the harnesses
  # link libFuzzer itself. Compiler warnings are the regular build's business.
  add_compile_options(-fsanitize=fuzzer-no-link,address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
  add_link_options(-fsanitize=address,undefined)
  set(VELNOR_WARNINGS -Wno-unknown-warning-option)
endif()
if(VELNOR_SANITIZE)
  add_compile_options(-fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
  add_link_options(-fsanitize=address,undefined)
endif()
if(VELNOR_TSAN)
  add_compile_options(-fsanitize=thread -fno-omit-frame-pointer)
  add_link_options(-fsanitize=thread)
endif()

# A library made of every source file in the calling folder.
function(velnor_folder_library name)
  cmake_parse_arguments(ARG "" "" "LIBS" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  if(NOT sources)
    # A folder whose code has not landed yet still gives a target others can link.
    add_library(${name} INTERFACE)
    target_include_directories(${name} INTERFACE ${PROJECT_SOURCE_DIR})
    target_link_libraries(${name} INTERFACE ${ARG_LIBS})
    return()
  endif()
  add_library(${name} STATIC ${sources})
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR})
  target_compile_options(${name} PRIVATE ${VELNOR_WARNINGS})
  target_link_libraries(${name} PUBLIC ${ARG_LIBS})
endfunction()

# One GoogleTest program made of every *.cpp in the calling folder, each test registered with CTest.
function(velnor_folder_tests name)
  cmake_parse_arguments(ARG "" "" "LIBS" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  if(NOT sources)
    return()
  endif()
  add_executable(${name} ${sources})
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR})
  target_compile_options(${name} PRIVATE ${VELNOR_WARNINGS})
  target_link_libraries(${name} PRIVATE ${ARG_LIBS} velnor_testsupport GTest::gtest_main GTest::gmock)
  target_compile_definitions(${name} PRIVATE
    VELNOR_SOURCE_DIR="${PROJECT_SOURCE_DIR}"
    VELNOR_BINARY_DIR="${CMAKE_BINARY_DIR}"
    VELNOR_BUNDLE_DIR="${VELNOR_BUNDLE_DIR}")
  gtest_discover_tests(${name} DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 120
    PROPERTIES ENVIRONMENT "VELNOR_BUNDLE=${VELNOR_BUNDLE_DIR}" ENVIRONMENT_MODIFICATION "VELNOR_KEYCHAIN=set:file" LABELS ${name})
endfunction()
