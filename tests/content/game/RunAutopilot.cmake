# One autopilot run of the simulator; LIMIT is the race time allowed (0: a cash-bonus level,
# which passes when the bank was found).
file(REMOVE_RECURSE ${DATA})
execute_process(COMMAND ${KESTRO} --headless --world ${WORLD} --truck 1 --autopilot --seconds 90
                        --assets ${ASSETS} --data ${DATA}
                OUTPUT_VARIABLE output ERROR_VARIABLE errors RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "kestro failed (${rc}): ${errors}")
endif()
string(REGEX MATCH "[^\n]+\n?$" summary "${output}")
message("${summary}")
string(JSON complete GET "${summary}" raceComplete)
string(JSON crashed GET "${summary}" crashed)
string(JSON time GET "${summary}" raceTime)
string(JSON cash GET "${summary}" cashEarned)
if(LIMIT EQUAL 0)
  if(cash LESS_EQUAL 0 OR crashed)
    message(FATAL_ERROR "${WORLD}: the autopilot did not find the bank before the countdown ran out")
  endif()
elseif(NOT complete OR crashed OR time GREATER LIMIT)
  message(FATAL_ERROR "${WORLD}: the autopilot did not finish within ${LIMIT} s")
endif()
