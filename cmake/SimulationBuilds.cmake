# The builds of the simulation program: one row per build,
#   <loop back end> <precision: double|single> <build word> <language: CXX|CUDA> [emulated]
# Each row makes QZv3_Velmaro_<back end>[_single]: its kernel-calling unit (the kernel
# members of the domain and the thread set-up) compiled for the row's back end,
# precision and language, on the simulation library of its precision. A CUDA row compiles
# the whole unit as one nvcc unit. An emulated row builds a GPU program on the emulated
# device of the loop library (torrex_op2_<back end>Emu) for the tests, into bin/emulated
# under the name of its GPU build; it is not installed. A row that this machine cannot
# build stops the configuration; the GPU rows join the table only where nvcc exists.
set(TORREX_SIMULATION_BUILDS
  "seq   double sequential      CXX"
  "seq   single sequential      CXX"
  "omp   double OpenMP          CXX"
  "omp   single OpenMP          CXX"
  "cuda  double cuda            CXX emulated"
  "cuda  single cuda            CXX emulated"
  "cudaC double cuda-sequential CXX emulated"
  "cudaC single cuda-sequential CXX emulated"
  "cudaO double cuda-OpenMP     CXX emulated"
  "cudaO single cuda-OpenMP     CXX emulated"
)
# The GPU rows, made where nvcc exists; the window offers them everywhere.
set(TORREX_GPU_BUILDS
  "cuda  double cuda            CUDA"
  "cuda  single cuda            CUDA"
  "cudaC double cuda-sequential CUDA"
  "cudaC single cuda-sequential CUDA"
  "cudaO double cuda-OpenMP     CUDA"
  "cudaO single cuda-OpenMP     CUDA"
)
if(TORREX_HAVE_CUDA)
  list(APPEND TORREX_SIMULATION_BUILDS ${TORREX_GPU_BUILDS})
endif()

# The kernel-calling unit: what differs between the builds.
set(TORREX_KERNEL_UNIT)
foreach(source Parallel VandrelLoops VandrelHydraulics VandrelDataModification VandrelNodeStrings)
  list(APPEND TORREX_KERNEL_UNIT ${PROJECT_SOURCE_DIR}/src/simulation/${source}.cpp)
endforeach()

# torrex_simulation_build(<back end> <precision> <build word> <language> [emulated]): one
# row. Makes the object library torrex_kernels_<row> and the program QZv3_Velmaro_<back
# end>[_single], <row> being <back end>[Emu][_single]; records a host row in the global
# property TORREX_SIMULATION_ROWS and an emulated one in TORREX_EMULATED_ROWS, the program
# in TORREX_SIMULATION_PROGRAMS (installed) or, emulated, in TORREX_EMULATED_PROGRAMS, and
# the GPU programs also in TORREX_GPU_PROGRAMS.
function(torrex_simulation_build backend precision word language)
  set(row "${backend} ${precision} ${word} ${language} ${ARGN}")
  if(precision STREQUAL "double")
    set(suffix "")
  elseif(precision STREQUAL "single")
    set(suffix "_single")
  else()
    message(FATAL_ERROR "simulation build '${row}': the precision is double or single")
  endif()
  set(program QZv3_Velmaro_${backend}${suffix})
  set(target ${program})
  set(library torrex_op2_${backend})
  set(kernels torrex_kernels_${backend}${suffix})
  if(ARGN STREQUAL "emulated")
    set(target ${program}_emulated)
    set(library torrex_op2_${backend}Emu)
    set(kernels torrex_kernels_${backend}Emu${suffix})
  elseif(ARGN)
    message(FATAL_ERROR "simulation build '${row}': the fifth field, if any, is emulated")
  endif()
  if(NOT TARGET ${library})
    message(FATAL_ERROR "simulation build '${row}': the loop library has no back end ${library}")
  endif()
  set(sources ${TORREX_KERNEL_UNIT})
  if(language STREQUAL "CUDA")
    if(NOT CMAKE_CUDA_COMPILER)
      message(FATAL_ERROR "simulation build '${row}': no CUDA compiler found")
    endif()
    # nvcc compiles the whole unit as one source that includes the unit's sources, so
    # that the same sources serve the host rows and each GPU build costs one nvcc run.
    set(sources ${CMAKE_CURRENT_BINARY_DIR}/${kernels}.cu)
    set(includes "")
    foreach(source ${TORREX_KERNEL_UNIT})
      string(APPEND includes "#include \"${source}\"\n")
    endforeach()
    file(CONFIGURE OUTPUT ${sources} CONTENT "${includes}")
  elseif(NOT language STREQUAL "CXX")
    message(FATAL_ERROR "simulation build '${row}': the language is CXX or CUDA")
  endif()

  add_library(${kernels} OBJECT ${sources})
  target_link_libraries(${kernels} PUBLIC torrex_simulation${suffix} ${library} torrex_thread_waiting)
  if(language STREQUAL "CXX")
    # The kernels read no errno: square roots become the bare instruction, with the
    # same results.
    target_compile_options(${kernels} PRIVATE -fno-math-errno)
  endif()
  if(language STREQUAL "CUDA")
    # No fused multiply-adds: every operation rounds as on the host.
    target_compile_options(${kernels} PRIVATE --fmad=false)
    set_property(GLOBAL APPEND PROPERTY TORREX_GPU_PROGRAMS ${target})
  endif()
  torrex_program(${target} "${word}"
    SOURCES ${PROJECT_SOURCE_DIR}/src/main_simulation.cpp
    LIBS ${kernels})
  torrex_embed_schema(${target} simulation)
  if(ARGN STREQUAL "emulated")
    set_target_properties(${target} PROPERTIES OUTPUT_NAME ${program}
                                               RUNTIME_OUTPUT_DIRECTORY ${CMAKE_RUNTIME_OUTPUT_DIRECTORY}/emulated)
    set_property(GLOBAL APPEND PROPERTY TORREX_EMULATED_ROWS ${backend}Emu${suffix})
    set_property(GLOBAL APPEND PROPERTY TORREX_EMULATED_PROGRAMS ${target})
  else()
    if(language STREQUAL "CXX")
      set_property(GLOBAL APPEND PROPERTY TORREX_SIMULATION_ROWS ${backend}${suffix})
    endif()
    set_property(GLOBAL APPEND PROPERTY TORREX_SIMULATION_PROGRAMS ${target})
  endif()
endfunction()

# torrex_simulation_builds(): every row of the table, and the target torrex_gpu_programs
# (the GPU programs, which the test script builds first to show their nvcc lines).
function(torrex_simulation_builds)
  foreach(row IN LISTS TORREX_SIMULATION_BUILDS)
    string(REGEX REPLACE " +" ";" fields "${row}")
    list(LENGTH fields count)
    if(count LESS 4 OR count GREATER 5)
      message(FATAL_ERROR "simulation build '${row}': a row holds back end, precision, build word, language "
                          "and perhaps emulated")
    endif()
    torrex_simulation_build(${fields})
  endforeach()
  get_property(gpu_programs GLOBAL PROPERTY TORREX_GPU_PROGRAMS)
  add_custom_target(torrex_gpu_programs)
  if(gpu_programs)
    add_dependencies(torrex_gpu_programs ${gpu_programs})
  endif()
endfunction()

# torrex_add_build_tests(<name> SOURCES ... [LIBS ...] [EMULATED <row> ...]): one test
# program per host build, <name>_<row>, on that build's kernel-calling unit, so that a case
# written once runs on every host row of the table; EMULATED adds the given emulated rows
# (the device can run on no machine here; each emulated row is a compile of its own).
function(torrex_add_build_tests name)
  cmake_parse_arguments(A "" "" "SOURCES;LIBS;EMULATED" ${ARGN})
  get_property(rows GLOBAL PROPERTY TORREX_SIMULATION_ROWS)
  get_property(emulated GLOBAL PROPERTY TORREX_EMULATED_ROWS)
  foreach(row ${A_EMULATED})
    if(NOT row IN_LIST emulated)
      message(FATAL_ERROR "torrex_add_build_tests(${name}): no emulated row ${row}")
    endif()
  endforeach()
  foreach(row ${rows} ${A_EMULATED})
    torrex_add_test(${name}_${row} SOURCES ${A_SOURCES} LIBS torrex_kernels_${row} ${A_LIBS} SUFFIX "/${row}")
  endforeach()
endfunction()

# torrex_simulation_program_names(<variable>): the double-precision simulation programs of
# every back end of the table, GPU rows included, separated by blanks; each has its
# single-precision twin with "_single" appended.
function(torrex_simulation_program_names variable)
  set(names)
  foreach(row IN LISTS TORREX_SIMULATION_BUILDS TORREX_GPU_BUILDS)
    string(REGEX REPLACE " +" ";" fields "${row}")
    list(GET fields 0 backend)
    list(APPEND names QZv3_Velmaro_${backend})
  endforeach()
  list(REMOVE_DUPLICATES names)
  string(REPLACE ";" " " names "${names}")
  set(${variable} "${names}" PARENT_SCOPE)
endfunction()
