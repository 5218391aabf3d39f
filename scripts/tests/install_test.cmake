# Installs the build BUILD_DIR into PREFIX and checks that the install holds
# exactly the programs a user runs, all in PREFIX/bin, each executable: the
# drivers, the engine "ewfind" (found on PATH by ewmatch and ewmatchone) and
# every tool. Test programs, benchmarks and the test engine must not be there.
# Beside them only PREFIX/share/cluster-toolkit, the sample inputs: each file
# a copy of the file at the same path in the checkout SOURCE_DIR.
set(expected
  binhist boxcalc boxsplit dew diff ewfind ewmatch ewmatchlinked ewmatchone ewspectrum
  example_synthesize gfconvert isolight linked_synthesize lumtab massfn midpoints narrowgroups
  nearcompare quotient ratio refdelta rot runsum starbox-bv starbox-vi tallylong templatejoin
  walkcompare widegroups)

file(REMOVE_RECURSE "${PREFIX}")
# Installs from one build write its install manifest: one at a time (the docs
# test takes the same lock).
file(LOCK "${BUILD_DIR}/install.lock" GUARD PROCESS)
execute_process(COMMAND "${CMAKE_COMMAND}" --install "${BUILD_DIR}" --prefix "${PREFIX}"
  RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "cmake --install failed (${status}):\n${out}${err}")
endif()

file(GLOB_RECURSE installed LIST_DIRECTORIES false RELATIVE "${PREFIX}" "${PREFIX}/*")
list(SORT installed)
set(wanted "")
foreach(name IN LISTS expected)
  list(APPEND wanted "bin/${name}")
endforeach()
list(SORT wanted)

# The samples: copies of the checkout's files, the docs' recipes among them.
set(share "share/cluster-toolkit/")
foreach(sample IN ITEMS example/boxes.dat example/vek.lines starparams/example/fractions.dat
                        data/colourgrids/ubvm05k2.datcd docs/spectrum/MODEL)
  list(FIND installed "${share}${sample}" at)
  if(at EQUAL -1)
    message(FATAL_ERROR "the sample ${share}${sample} is not installed")
  endif()
endforeach()
foreach(name IN LISTS installed)
  string(FIND "${name}" "${share}" at)
  if(at EQUAL 0)
    string(LENGTH "${share}" skip)
    string(SUBSTRING "${name}" ${skip} -1 path)
    file(SHA256 "${PREFIX}/${name}" installed_sum)
    if(EXISTS "${SOURCE_DIR}/${path}")
      file(SHA256 "${SOURCE_DIR}/${path}" source_sum)
    else()
      set(source_sum "")
    endif()
    if(NOT installed_sum STREQUAL source_sum)
      message(FATAL_ERROR "${name} is no copy of the checkout's ${path}")
    endif()
    list(APPEND wanted "${name}")
  endif()
endforeach()

set(missing ${wanted})
list(REMOVE_ITEM missing ${installed})
set(extra ${installed})
list(REMOVE_ITEM extra ${wanted})
if(missing OR extra)
  message(FATAL_ERROR "install differs from the program list\n  missing: ${missing}\n  not expected: ${extra}")
endif()

# Each program is an executable file: `test -x` through the shell.
foreach(name IN LISTS expected)
  execute_process(COMMAND test -x "${PREFIX}/bin/${name}" RESULT_VARIABLE status)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "${PREFIX}/bin/${name} is not executable")
  endif()
endforeach()

# The engine installed is the real one, not the driver tests' stand-in of
# the same name: run where there is no "MODEL", the real engine's report
# begins with the name of its entry routine.
file(MAKE_DIRECTORY "${PREFIX}/probe")
execute_process(COMMAND "${PREFIX}/bin/ewfind" WORKING_DIRECTORY "${PREFIX}/probe"
  RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT err MATCHES "^pelko: ")
  message(FATAL_ERROR "installed ewfind is not the engine: status ${status}, standard error:\n${err}")
endif()
message(STATUS "installed ${PREFIX}/bin: ${expected}")
