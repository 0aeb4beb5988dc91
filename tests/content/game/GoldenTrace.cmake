# A fixed seed and frame time on a shipped track give the same run, frame for frame: the trace's
# hash is stored. A change that moves the physics, the autopilot or the trace on purpose updates
# EXPECTED (the failure prints the new hash); any other change to it is a determinism fault.
set(data ${DATA})
file(REMOVE_RECURSE ${data})
file(MAKE_DIRECTORY ${data})
execute_process(COMMAND ${KESTRO} --headless --world ${WORLD} --truck ${TRUCK} --autopilot --seconds ${SECONDS}
                        --seed ${SEED} --dt 0.016666668 --assets ${ASSETS} --data ${data}/player
                        --trace ${data}/trace.jsonl
                OUTPUT_VARIABLE output ERROR_VARIABLE errors RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "kestro failed (${rc}): ${errors}")
endif()
file(SHA256 ${data}/trace.jsonl hash)
file(STRINGS ${data}/trace.jsonl frames)
list(LENGTH frames count)
if(NOT hash STREQUAL EXPECTED)
  message(FATAL_ERROR "${WORLD} truck ${TRUCK} seed ${SEED}: ${count} frames hash to ${hash}, stored ${EXPECTED}")
endif()
message("${WORLD} truck ${TRUCK} seed ${SEED}: ${count} frames, trace ${hash}")
