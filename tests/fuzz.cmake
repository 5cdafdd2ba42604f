# The fuzz harnesses of tests/fuzz, run once over their seed corpora under libFuzzer,
# AddressSanitizer and UBSan: a regression test of seconds once scripts/fuzz has
# built them apart with clang (the first run builds them, which takes minutes).
find_program(PULSARO_CLANGXX clang++)
if(PULSARO_CLANGXX AND NOT PULSARO_FUZZ)
  execute_process(COMMAND ${PULSARO_CLANGXX} -print-resource-dir OUTPUT_VARIABLE PULSARO_CLANG_RECURSOS
                  OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
  if(EXISTS "${PULSARO_CLANG_RECURSOS}/lib/linux/libclang_rt.fuzzer-x86_64.a")
    add_test(NAME fuzz_regresion COMMAND bash ${CMAKE_SOURCE_DIR}/scripts/fuzz regresion)
    set_tests_properties(fuzz_regresion PROPERTIES
      ENVIRONMENT "PULSARO_FUZZ_DIR=${CMAKE_BINARY_DIR}/fuzz" TIMEOUT 1800 RUN_SERIAL TRUE)
  endif()
endif()
