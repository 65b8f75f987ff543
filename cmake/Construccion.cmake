# How the build spends less processor time. Nearly every file includes the
# same Qt headers, and parsing them, and instantiating the same templates in
# every file, was most of the build's time:
#   - the program's libraries are built as unity builds: their files are
#     compiled a few at a time as one file, so the headers are parsed once
#     per batch (a file-local helper must then have a name of its own within
#     its library);
#   - AUTOMOC, which scans every target and compiles a file of moc's output,
#     stays on only for the targets that declare a class moc must see.
# (Precompiled headers were measured too: on machines where a page fault is
# dear, mapping a Qt precompiled header of 200-300 MB into every compile
# cost more system time than it saved in parsing.)

option(VINDARO_UNIDAD "Build the program's libraries as unity builds" ON)
set(VINDARO_UNIDAD_LOTE 8 CACHE STRING "Files of a library compiled together in a unity build")
# A test executable's files share more (gtest or QtTest, the fixtures, the
# subsystem's headers) and are compiled in larger batches.
set(VINDARO_UNIDAD_LOTE_PRUEBAS 16 CACHE STRING "Files of a test executable compiled together in a unity build")

# A directory and every directory below it.
function(vindaro_carpetas_bajo dir salida)
  set(carpetas ${dir})
  get_property(subdirs DIRECTORY ${dir} PROPERTY SUBDIRECTORIES)
  foreach(sub IN LISTS subdirs)
    vindaro_carpetas_bajo(${sub} mas)
    list(APPEND carpetas ${mas})
  endforeach()
  set(${salida} ${carpetas} PARENT_SCOPE)
endfunction()

# Every build-system target defined in a directory and the ones below it.
function(vindaro_objetivos_bajo dir salida)
  vindaro_carpetas_bajo(${dir} carpetas)
  set(objetivos "")
  foreach(c IN LISTS carpetas)
    get_property(aqui DIRECTORY ${c} PROPERTY BUILDSYSTEM_TARGETS)
    list(APPEND objetivos ${aqui})
  endforeach()
  set(${salida} ${objetivos} PARENT_SCOPE)
endfunction()

# The program's libraries under src/ as unity builds.
function(vindaro_unidad_bibliotecas)
  if(NOT VINDARO_UNIDAD)
    return()
  endif()
  vindaro_objetivos_bajo(${PROJECT_SOURCE_DIR}/src objetivos)
  foreach(t IN LISTS objetivos)
    get_target_property(tipo ${t} TYPE)
    if(tipo STREQUAL "STATIC_LIBRARY")
      set_target_properties(${t} PROPERTIES UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE ${VINDARO_UNIDAD_LOTE})
      vindaro_sin_aviso_de_unidad(${t})
    endif()
  endforeach()
endfunction()

# GCC warns of a class that holds a type of an anonymous namespace when the
# file that defines both is not the main file, as it is not in a unity
# batch; in a file compiled alone the warning does not arise.
function(vindaro_sin_aviso_de_unidad objetivo)
  target_compile_options(${objetivo} PRIVATE $<$<CXX_COMPILER_ID:GNU>:-Wno-subobject-linkage>)
endfunction()

# The tests' executables as unity builds too: the logic tests (GoogleTest)
# and the window tests (QtTest), several files each. A window-test file
# includes its own moc output at its end, so a batch holds each file's
# classes followed by their meta-objects.
function(vindaro_unidad_pruebas)
  if(NOT VINDARO_UNIDAD)
    return()
  endif()
  vindaro_objetivos_bajo(${PROJECT_SOURCE_DIR}/tests objetivos)
  foreach(t IN LISTS objetivos)
    get_target_property(tipo ${t} TYPE)
    get_target_property(enlaces ${t} LINK_LIBRARIES)
    if(tipo STREQUAL "EXECUTABLE" AND enlaces AND ("GTest::gtest" IN_LIST enlaces OR "Qt6::Test" IN_LIST enlaces))
      set_target_properties(${t} PROPERTIES UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE ${VINDARO_UNIDAD_LOTE_PRUEBAS})
      vindaro_sin_aviso_de_unidad(${t})
    endif()
  endforeach()
endfunction()

# The program, its libraries, the tests' executables, their fixtures and
# the benchmarks carry line tables only (-g1) in the RelWithDebInfo build:
# a backtrace and a profile still name their files and lines, and writing
# full debug information was a quarter of the compile time and most of the
# objects' size. A Debug build keeps it whole for stepping through code.
function(vindaro_solo_lineas dir)
  vindaro_objetivos_bajo(${dir} objetivos)
  foreach(t IN LISTS objetivos)
    get_target_property(tipo ${t} TYPE)
    if(tipo MATCHES "^(EXECUTABLE|STATIC_LIBRARY|OBJECT_LIBRARY)$")
      target_compile_options(${t} PRIVATE $<$<CONFIG:RelWithDebInfo>:-g1>)
    endif()
  endforeach()
endfunction()

# AUTOMOC off for the targets with no file, nor header of the same name
# beside one of their sources, declaring Q_OBJECT, Q_GADGET or Q_NAMESPACE.
function(vindaro_moc_donde_haga_falta dir)
  vindaro_objetivos_bajo(${dir} objetivos)
  foreach(t IN LISTS objetivos)
    get_target_property(automoc ${t} AUTOMOC)
    if(NOT automoc)
      continue()
    endif()
    get_target_property(fuentes ${t} SOURCES)
    get_target_property(base ${t} SOURCE_DIR)
    set(necesita FALSE)
    foreach(f IN LISTS fuentes)
      if(NOT IS_ABSOLUTE ${f})
        set(f ${base}/${f})
      endif()
      set(candidatos ${f})
      if(f MATCHES "\\.cpp$")
        string(REGEX REPLACE "\\.cpp$" ".h" cabecera ${f})
        list(APPEND candidatos ${cabecera})
      endif()
      foreach(c IN LISTS candidatos)
        if(EXISTS ${c})
          file(STRINGS ${c} marcas REGEX "Q_OBJECT|Q_GADGET|Q_NAMESPACE" LIMIT_COUNT 1)
          if(marcas)
            set(necesita TRUE)
            break()
          endif()
        endif()
      endforeach()
      if(necesita)
        break()
      endif()
    endforeach()
    if(NOT necesita)
      set_target_properties(${t} PROPERTIES AUTOMOC OFF)
    endif()
  endforeach()
endfunction()

# Every CTest test has a name of its own: two tests of one name in two
# folders would be run, re-run and chosen by -R as one (scripts/repetir-pruebas
# could not tell them apart). The configure step refuses a repeated name.
function(vindaro_nombres_de_prueba_unicos dir)
  vindaro_carpetas_bajo(${dir} carpetas)
  set(vistos "")
  set(donde "")
  foreach(carpeta IN LISTS carpetas)
    get_property(pruebas DIRECTORY ${carpeta} PROPERTY TESTS)
    foreach(nombre IN LISTS pruebas)
      list(FIND vistos "${nombre}" ya)
      if(NOT ya EQUAL -1)
        list(GET donde ${ya} primera)
        message(FATAL_ERROR "Two tests are named ${nombre}: one in ${primera}, one in ${carpeta}. "
                            "Give one of them another name.")
      endif()
      list(APPEND vistos "${nombre}")
      list(APPEND donde "${carpeta}")
    endforeach()
  endforeach()
endfunction()
