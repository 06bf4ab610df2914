# cmake -DSOX=<sox> -DRECIPE=<recipe.sox> -DCLIPS=<clips.json> -DNAME=<clip> -DOUT=<file.ogg> -P SynthClip.cmake
# Runs one sound recipe through sox and fits the result to the clip table's length, so the game's timing
# (which comes from the table) and the sound agree.
file(READ "${CLIPS}" table)
string(JSON length ERROR_VARIABLE bad GET "${table}" clips "${NAME}" length)
if(bad)
  message(FATAL_ERROR "${NAME}: not in ${CLIPS}: ${bad}")
endif()
# A recipe is the argument list of one sox call, "@out" where its output goes; lines may end in a
# backslash, "#" starts a comment line.
file(READ "${RECIPE}" args)
string(REGEX REPLACE "(^|\n)[ \t]*#[^\n]*" "\\1" args "${args}")
string(REPLACE "\\\n" " " args "${args}")
string(REPLACE "\n" " " args "${args}")
get_filename_component(dir "${OUT}" DIRECTORY)
file(MAKE_DIRECTORY "${dir}")
set(raw "${OUT}.raw.wav")
string(REPLACE "@out" "\"${raw}\"" args "${args}")
execute_process(COMMAND sh -c "\"${SOX}\" -V1 ${args}" RESULT_VARIABLE rc ERROR_VARIABLE err)
if(NOT rc EQUAL 0)
  file(REMOVE "${raw}")
  message(FATAL_ERROR "${RECIPE}: sox failed (${rc}): ${err}")
endif()
# Written under a temporary name and moved, so an interrupted build never leaves a half clip behind.
set(part "${OUT}.part.ogg")
execute_process(COMMAND "${SOX}" -V1 "${raw}" -r 44100 -c 1 "${part}" pad 0 ${length} trim 0 ${length}
  RESULT_VARIABLE rc ERROR_VARIABLE err)
file(REMOVE "${raw}")
if(NOT rc EQUAL 0)
  file(REMOVE "${part}")
  message(FATAL_ERROR "${RECIPE}: cannot encode ${OUT} (${rc}): ${err}")
endif()
file(RENAME "${part}" "${OUT}")
