# One autopilot run of the simulator with truck TRUCK (default 1); LIMIT is the race time allowed
# (0: a cash-bonus level, which passes when the bank was found). With FASTER_THAN=N a race also
# drives truck N and passes only if TRUCK finished in less time (the fixed step makes both repeatable).
if(NOT DEFINED TRUCK)
  set(TRUCK 1)
endif()
# PILOT: the simulator's driver, --autopilot (default) or --novice.
if(NOT DEFINED PILOT)
  set(PILOT --autopilot)
endif()

# Drives truck `truck` with a fresh data folder; sets <prefix>_complete, _crashed, _time, _cash.
function(drive truck prefix)
  set(data ${DATA}/truck${truck})
  file(REMOVE_RECURSE ${data})
  execute_process(COMMAND ${KESTRO} --headless --world ${WORLD} --truck ${truck} ${PILOT} --seconds 120
                          --assets ${ASSETS} --data ${data}
                  OUTPUT_VARIABLE output ERROR_VARIABLE errors RESULT_VARIABLE rc)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "kestro failed with truck ${truck} (${rc}): ${errors}")
  endif()
  string(REGEX MATCH "[^\n]+\n?$" summary "${output}")
  message("${summary}")
  foreach(key complete:raceComplete crashed:crashed time:raceTime cash:cashEarned)
    string(REPLACE ":" ";" pair "${key}")
    list(GET pair 0 name)
    list(GET pair 1 field)
    string(JSON value GET "${summary}" ${field})
    set(${prefix}_${name} "${value}" PARENT_SCOPE)
  endforeach()
endfunction()

drive(${TRUCK} run)
if(LIMIT EQUAL 0)
  if(run_cash LESS_EQUAL 0 OR run_crashed)
    message(FATAL_ERROR "${WORLD}: truck ${TRUCK} did not find the bank before the countdown ran out")
  endif()
  return()
endif()
if(NOT run_complete OR run_crashed OR run_time GREATER LIMIT)
  message(FATAL_ERROR "${WORLD}: truck ${TRUCK} did not finish within ${LIMIT} s")
endif()

if(DEFINED FASTER_THAN)
  drive(${FASTER_THAN} base)
  if(NOT base_complete OR base_crashed)
    message(FATAL_ERROR "${WORLD}: truck ${FASTER_THAN}, the one to beat, did not finish")
  endif()
  if(NOT run_time LESS base_time)
    message(FATAL_ERROR "${WORLD}: truck ${TRUCK} took ${run_time} s, not less than truck ${FASTER_THAN}'s ${base_time} s")
  endif()
endif()
