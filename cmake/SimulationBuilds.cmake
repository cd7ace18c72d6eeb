# The builds of the simulation program: one row per build,
#   <loop back end> <precision: double|single> <build word> <language: CXX|CUDA>
# Each row makes QZv3_Velmaro_<back end>[_single]: its kernel-calling unit (the kernel
# members of the domain and the thread set-up) compiled for the row's back end,
# precision and language, on the simulation library of its precision. A row that this
# machine cannot build stops the configuration.
set(TORREX_SIMULATION_BUILDS
  "seq double sequential CXX"
  "seq single sequential CXX"
  "omp double OpenMP     CXX"
  "omp single OpenMP     CXX"
)

# The kernel-calling unit: what differs between the builds.
set(TORREX_KERNEL_GROUPS Hydraulics Boundaries Sources DataInterpolation DataModification NodeStrings Curvature
                         BedSlope Bedload SedimentFluxes FixedBed MorphSources)
set(TORREX_KERNEL_UNIT ${PROJECT_SOURCE_DIR}/src/simulation/Parallel.cpp)
foreach(group ${TORREX_KERNEL_GROUPS})
  list(APPEND TORREX_KERNEL_UNIT ${PROJECT_SOURCE_DIR}/src/simulation/Vandrel${group}.cpp)
endforeach()

# torrex_simulation_build(<back end> <precision> <build word> <language>): one row.
# Makes the object library torrex_kernels_<row> and the program QZv3_Velmaro_<row>, <row>
# being <back end>[_single]; records the row in the global property TORREX_SIMULATION_ROWS
# and the program in TORREX_SIMULATION_PROGRAMS.
function(torrex_simulation_build backend precision word language)
  set(row "${backend} ${precision} ${word} ${language}")
  if(precision STREQUAL "double")
    set(suffix "")
  elseif(precision STREQUAL "single")
    set(suffix "_single")
  else()
    message(FATAL_ERROR "simulation build '${row}': the precision is double or single")
  endif()
  if(NOT TARGET torrex_op2_${backend})
    message(FATAL_ERROR "simulation build '${row}': the loop library has no back end torrex_op2_${backend}")
  endif()
  set(sources ${TORREX_KERNEL_UNIT})
  if(language STREQUAL "CUDA")
    if(NOT CMAKE_CUDA_COMPILER)
      message(FATAL_ERROR "simulation build '${row}': no CUDA compiler found")
    endif()
    # nvcc compiles each source of the unit through a one-line wrapper, so that the same
    # sources serve the host rows.
    set(sources)
    foreach(source ${TORREX_KERNEL_UNIT})
      get_filename_component(stem ${source} NAME_WE)
      set(wrapper ${CMAKE_CURRENT_BINARY_DIR}/cuda_${backend}${suffix}/${stem}.cu)
      file(CONFIGURE OUTPUT ${wrapper} CONTENT "#include \"${source}\"\n")
      list(APPEND sources ${wrapper})
    endforeach()
  elseif(NOT language STREQUAL "CXX")
    message(FATAL_ERROR "simulation build '${row}': the language is CXX or CUDA")
  endif()

  set(program QZv3_Velmaro_${backend}${suffix})
  add_library(torrex_kernels_${backend}${suffix} OBJECT ${sources})
  target_link_libraries(torrex_kernels_${backend}${suffix} PUBLIC torrex_simulation${suffix} torrex_op2_${backend})
  torrex_program(${program} "${word}"
    SOURCES ${PROJECT_SOURCE_DIR}/src/main_simulation.cpp
    LIBS torrex_kernels_${backend}${suffix})
  torrex_embed_schema(${program} simulation)
  set_property(GLOBAL APPEND PROPERTY TORREX_SIMULATION_ROWS ${backend}${suffix})
  set_property(GLOBAL APPEND PROPERTY TORREX_SIMULATION_PROGRAMS ${program})
endfunction()

# torrex_simulation_builds(): every row of the table.
function(torrex_simulation_builds)
  foreach(row IN LISTS TORREX_SIMULATION_BUILDS)
    string(REGEX REPLACE " +" ";" fields "${row}")
    list(LENGTH fields count)
    if(NOT count EQUAL 4)
      message(FATAL_ERROR "simulation build '${row}': a row holds back end, precision, build word and language")
    endif()
    torrex_simulation_build(${fields})
  endforeach()
endfunction()

# torrex_add_build_tests(<name> SOURCES ... [LIBS ...]): one test program per simulation
# build, <name>_<row>, on that build's kernel-calling unit, so that a case written once runs
# on every row of the table.
function(torrex_add_build_tests name)
  cmake_parse_arguments(A "" "" "SOURCES;LIBS" ${ARGN})
  get_property(rows GLOBAL PROPERTY TORREX_SIMULATION_ROWS)
  foreach(row ${rows})
    torrex_add_test(${name}_${row} SOURCES ${A_SOURCES} LIBS torrex_kernels_${row} ${A_LIBS})
  endforeach()
endfunction()
