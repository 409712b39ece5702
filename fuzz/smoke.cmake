# One fuzzing run of a fixed size, for ctest: a libFuzzer target fed for
# RUNS inputs with seed SEED, starting from the committed corpus CORPUS.
# New inputs go to WORK, emptied first, so every run starts from the same
# corpus and the repository is never written to. TIME caps the run in
# seconds; a failing input is kept under ARTIFACTS.
#
#   cmake -D FUZZER=... -D CORPUS=... -D WORK=... -D ARTIFACTS=...
#         -D RUNS=... -D SEED=... -D TIME=... -P smoke.cmake
foreach(variable FUZZER CORPUS WORK ARTIFACTS RUNS SEED TIME)
  if(NOT DEFINED ${variable})
    message(FATAL_ERROR "smoke.cmake: ${variable} is not set")
  endif()
endforeach()

file(REMOVE_RECURSE "${WORK}")
file(MAKE_DIRECTORY "${WORK}" "${ARTIFACTS}")
get_filename_component(name "${FUZZER}" NAME)

# The corpus holds a few seeds longer than 4096 bytes (sums past 32 bits).
# They run whole in the corpus replay; here mutations stay at libFuzzer's
# usual length, or each input would take milliseconds.
execute_process(
  COMMAND "${FUZZER}" -runs=${RUNS} -seed=${SEED} -max_total_time=${TIME} -max_len=1024 -timeout=10
          "-artifact_prefix=${ARTIFACTS}/${name}-" "${WORK}" "${CORPUS}"
  RESULT_VARIABLE result)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "${name} failed (${result}); the input is in ${ARTIFACTS}, replay it with\n"
                      "  ${FUZZER} ${ARTIFACTS}/${name}-<file>")
endif()
