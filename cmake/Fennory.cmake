# Helpers that let each library declare its sources, tests, benchmarks and
# fuzz targets in a few lines.

include(GoogleTest)

set(FENNORY_CORPUS_DIR "${PROJECT_SOURCE_DIR}/../shared/corpus/docx"
    CACHE PATH "Folder of real .docx documents used by reader tests")

# fennory_library(<folder-name> SHORT <short> SOURCES ... [DEPS ...] [PRIVATE_DEPS ...])
# Creates target fennory_<short> with alias fennory::<short>; public headers
# live in include/fennory/<short>/.
function(fennory_library folder)
    cmake_parse_arguments(ARG "" "SHORT" "SOURCES;DEPS;PRIVATE_DEPS" ${ARGN})
    set(target fennory_${ARG_SHORT})
    add_library(${target} STATIC ${ARG_SOURCES})
    add_library(fennory::${ARG_SHORT} ALIAS ${target})
    target_include_directories(${target}
        PUBLIC ${CMAKE_CURRENT_SOURCE_DIR}/include
        PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/src)
    target_link_libraries(${target} PUBLIC ${ARG_DEPS} PRIVATE ${ARG_PRIVATE_DEPS})
    set_target_properties(${target} PROPERTIES FENNORY_LABEL ${folder})
endfunction()

# fennory_tests(<short> SOURCES ... [DEPS ...])
# One GoogleTest executable per library, every test labelled with the
# library's folder name so `ctest -L <folder>` selects it.
function(fennory_tests short)
    cmake_parse_arguments(ARG "" "" "SOURCES;DEPS" ${ARGN})
    if(NOT FENNORY_BUILD_TESTS)
        return()
    endif()
    set(lib fennory_${short})
    get_target_property(label ${lib} FENNORY_LABEL)
    set(target ${short}_tests)
    add_executable(${target} ${ARG_SOURCES})
    target_link_libraries(${target} PRIVATE ${lib} ${ARG_DEPS}
        fennory::testing GTest::gtest GTest::gmock GTest::gtest_main)
    target_include_directories(${target} PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/tests
        ${CMAKE_CURRENT_SOURCE_DIR}/src)
    gtest_discover_tests(${target}
        DISCOVERY_MODE PRE_TEST
        DISCOVERY_TIMEOUT 60
        WORKING_DIRECTORY ${CMAKE_CURRENT_SOURCE_DIR}
        PROPERTIES LABELS ${label})
endfunction()

# fennory_benchmark(<name> SOURCES ... DEPS ...): a Google Benchmark program,
# built by default, run only by scripts/bench.
function(fennory_benchmark name)
    cmake_parse_arguments(ARG "" "" "SOURCES;DEPS" ${ARGN})
    if(NOT FENNORY_BUILD_BENCHMARKS)
        return()
    endif()
    add_executable(bench_${name} ${ARG_SOURCES})
    target_link_libraries(bench_${name} PRIVATE ${ARG_DEPS} benchmark::benchmark benchmark::benchmark_main)
    set_target_properties(bench_${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${PROJECT_BINARY_DIR}/bench)
endfunction()

# fennory_fuzzer(<name> SOURCES ... DEPS ...): a libFuzzer target, built only
# with -DFENNORY_FUZZ=ON under clang.
function(fennory_fuzzer name)
    cmake_parse_arguments(ARG "" "" "SOURCES;DEPS" ${ARGN})
    if(NOT FENNORY_FUZZ)
        return()
    endif()
    add_executable(fuzz_${name} ${ARG_SOURCES})
    target_link_libraries(fuzz_${name} PRIVATE ${ARG_DEPS})
    target_link_options(fuzz_${name} PRIVATE -fsanitize=fuzzer)
    set_target_properties(fuzz_${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${PROJECT_BINARY_DIR}/fuzz)
    add_dependencies(fuzzers fuzz_${name})
endfunction()

# fennory_sources(<var> <folder>): every .cpp below <folder> of the current
# source directory, for libraries whose sources several concept folders share.
function(fennory_sources var folder)
    file(GLOB_RECURSE found CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/${folder}/*.cpp)
    list(SORT found)
    set(${var} ${found} PARENT_SCOPE)
endfunction()
