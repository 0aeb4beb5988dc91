# A run the player cannot move on must end: within SECONDS the race is finished or the truck is
# wrecked. A race still running then (the truck at rest somewhere, the clock going) fails.
set(data ${DATA})
file(REMOVE_RECURSE ${data})
set(driver --autopilot)
if(DEFINED INPUT)
  set(driver --input ${INPUT})
endif()
execute_process(COMMAND ${KESTRO} --headless --world ${WORLD} --truck ${TRUCK} ${driver} --seconds ${SECONDS}
                        --assets ${ASSETS} --data ${data}
                OUTPUT_VARIABLE output ERROR_VARIABLE errors RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "kestro failed (${rc}): ${errors}")
endif()
string(REGEX MATCH "[^\n]+\n?$" summary "${output}")
message("${summary}")
string(JSON complete GET "${summary}" raceComplete)
string(JSON crashed GET "${summary}" crashed)
if(NOT complete AND NOT crashed)
  string(JSON position GET "${summary}" position)
  message(FATAL_ERROR "${WORLD} truck ${TRUCK}: after ${SECONDS} s the race still runs, the truck at ${position}")
endif()
