# Builds TARGET in BUILD_DIR and passes only when the compiler refuses it for the reason given:
# the build fails, its output matches REFUSAL, and every error in it is one of KNOWN. Any other
# error (a typo, a header gone) fails the test, where a bare failed build would pass it.
# Usage: cmake -DBUILD_DIR=… -DTARGET=… -DREFUSAL=REGEX -DKNOWN=REGEX -P build_refused.cmake
foreach(name IN ITEMS BUILD_DIR TARGET REFUSAL KNOWN)
  if(NOT DEFINED ${name})
    message(FATAL_ERROR "build_refused.cmake needs -D${name}=")
  endif()
endforeach()

# The compilers' messages in English and with plain quotes, whatever the caller's locale.
set(ENV{LC_ALL} C)
unset(ENV{LANGUAGE})
execute_process(COMMAND ${CMAKE_COMMAND} --build ${BUILD_DIR} --target ${TARGET}
  OUTPUT_VARIABLE output ERROR_VARIABLE output RESULT_VARIABLE result)

string(REGEX MATCHALL "[^\n]*error: [^\n]*" errors "${output}")
set(others "")
foreach(error IN LISTS errors)
  if(NOT error MATCHES "${KNOWN}")
    string(APPEND others "\n  ${error}")
  endif()
endforeach()

if(result EQUAL 0)
  message(FATAL_ERROR "${TARGET} compiled; it must be refused for: ${REFUSAL}")
elseif(NOT output MATCHES "${REFUSAL}")
  message(FATAL_ERROR "${output}\n${TARGET} failed, but not for: ${REFUSAL}")
elseif(others)
  message(FATAL_ERROR "${output}\n${TARGET} was refused, and for other errors too:${others}")
endif()
message(STATUS "${TARGET} refused, as it must be, for: ${REFUSAL}")
