# talvex_add_fuzzer(<name> SOURCES ... LIBS ... CORPUS <folder> SECONDS <n>)
#
# A libFuzzer entry point (LLVMFuzzerTestOneInput). The clang here cannot compile the standard
# library's std::expected, so the targets link tests/fuzz/driver instead of libFuzzer: it replays
# the corpus and mutates it, in the sanitizer build. ctest runs each briefly (label fuzz).
function(talvex_add_fuzzer name)
  cmake_parse_arguments(F "" "CORPUS;SECONDS" "SOURCES;LIBS" ${ARGN})
  set(work ${CMAKE_CURRENT_BINARY_DIR}/${name}_corpus)
  file(MAKE_DIRECTORY ${work})
  add_executable(${name} ${F_SOURCES} ${PROJECT_SOURCE_DIR}/tests/fuzz/driver/fuzz_driver.cpp)
  talvex_target_defaults(${name})
  target_link_libraries(${name} PRIVATE ${F_LIBS})
  add_test(NAME ${name}
    COMMAND ${name} -max_total_time=${F_SECONDS} -max_len=4096 ${work} ${F_CORPUS}
    WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR})
  set_tests_properties(${name} PROPERTIES LABELS fuzz TIMEOUT 300)
endfunction()
