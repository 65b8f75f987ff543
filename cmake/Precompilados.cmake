# Precompiled headers. Nearly every file includes the same Qt and standard
# headers, and parsing them was most of the build's processor time. They are
# compiled once per kind of target into a small holder target, and every
# target of that kind reuses its precompiled header:
#   - the program's libraries: src/precompilado.h;
#   - the logic tests (GoogleTest): tests/fixtures/precompilado_gtest.h;
#   - the window tests (QtTest): tests/fixtures/precompilado_qtest.h.
# A holder is built with the same kind of target (library or executable)
# and the same Qt modules as the targets that reuse it, so the compiler
# accepts its header for them (-Winvalid-pch says when it does not).
set(VINDARO_PCH_DIR ${CMAKE_CURRENT_LIST_DIR})

option(VINDARO_PRECOMPILAR "Use precompiled headers" ON)

# Every build-system target defined in a directory and the ones below it.
function(vindaro_objetivos_bajo dir salida)
  get_property(objetivos DIRECTORY ${dir} PROPERTY BUILDSYSTEM_TARGETS)
  get_property(subdirs DIRECTORY ${dir} PROPERTY SUBDIRECTORIES)
  foreach(sub IN LISTS subdirs)
    vindaro_objetivos_bajo(${sub} mas)
    list(APPEND objetivos ${mas})
  endforeach()
  set(${salida} ${objetivos} PARENT_SCOPE)
endfunction()

# Whether a target links a library directly (its own link list).
function(vindaro_enlaza objetivo biblioteca salida)
  get_target_property(enlaces ${objetivo} LINK_LIBRARIES)
  if(enlaces AND biblioteca IN_LIST enlaces)
    set(${salida} TRUE PARENT_SCOPE)
  else()
    set(${salida} FALSE PARENT_SCOPE)
  endif()
endfunction()

# The program's libraries under src/ (and the test fixtures' library)
# reuse the libraries' holder.
function(vindaro_precompilar_bibliotecas)
  if(NOT VINDARO_PRECOMPILAR)
    return()
  endif()
  add_library(vindaro_precompilado STATIC ${VINDARO_PCH_DIR}/precompilado.cpp)
  target_link_libraries(vindaro_precompilado PRIVATE Qt6::Core Qt6::Gui Qt6::Widgets Qt6::Sql Qt6::PrintSupport)
  target_precompile_headers(vindaro_precompilado PRIVATE ${PROJECT_SOURCE_DIR}/src/precompilado.h)
  vindaro_objetivos_bajo(${PROJECT_SOURCE_DIR}/src objetivos)
  foreach(t IN LISTS objetivos)
    get_target_property(tipo ${t} TYPE)
    if(tipo STREQUAL "STATIC_LIBRARY" AND NOT t STREQUAL "vindaro_precompilado")
      target_precompile_headers(${t} REUSE_FROM vindaro_precompilado)
    endif()
  endforeach()
endfunction()

# The test executables under tests/ reuse the holder of their kind.
function(vindaro_precompilar_pruebas)
  if(NOT VINDARO_PRECOMPILAR)
    return()
  endif()
  set(qt Qt6::Core Qt6::Gui Qt6::Widgets Qt6::Sql Qt6::PrintSupport)
  add_executable(vindaro_precompilado_gtest ${VINDARO_PCH_DIR}/precompilado_main.cpp)
  target_include_directories(vindaro_precompilado_gtest PRIVATE ${PROJECT_SOURCE_DIR}/src)
  target_link_libraries(vindaro_precompilado_gtest PRIVATE ${qt} GTest::gtest)
  target_precompile_headers(vindaro_precompilado_gtest PRIVATE ${PROJECT_SOURCE_DIR}/tests/fixtures/precompilado_gtest.h)
  add_executable(vindaro_precompilado_qtest ${VINDARO_PCH_DIR}/precompilado_main.cpp)
  target_include_directories(vindaro_precompilado_qtest PRIVATE ${PROJECT_SOURCE_DIR}/src)
  target_link_libraries(vindaro_precompilado_qtest PRIVATE ${qt} Qt6::Test)
  target_precompile_headers(vindaro_precompilado_qtest PRIVATE ${PROJECT_SOURCE_DIR}/tests/fixtures/precompilado_qtest.h)
  # QtTest gives every test target its own folders as macros, which QtTest's
  # headers name, so no test could use a header precompiled for another.
  # They only serve QFINDTESTDATA, which no test uses.
  set(sin_carpetas -UQT_TESTCASE_BUILDDIR -UQT_TESTCASE_SOURCEDIR)
  target_compile_options(vindaro_precompilado_qtest PRIVATE ${sin_carpetas})

  vindaro_objetivos_bajo(${PROJECT_SOURCE_DIR}/tests objetivos)
  foreach(t IN LISTS objetivos)
    get_target_property(tipo ${t} TYPE)
    if(t MATCHES "^vindaro_precompilado")
      continue()
    endif()
    if(tipo STREQUAL "STATIC_LIBRARY")
      target_precompile_headers(${t} REUSE_FROM vindaro_precompilado)
    elseif(tipo STREQUAL "EXECUTABLE")
      vindaro_enlaza(${t} Qt6::Test es_qtest)
      vindaro_enlaza(${t} GTest::gtest es_gtest)
      if(es_qtest)
        target_compile_options(${t} PRIVATE ${sin_carpetas})
        target_precompile_headers(${t} REUSE_FROM vindaro_precompilado_qtest)
      elseif(es_gtest)
        target_precompile_headers(${t} REUSE_FROM vindaro_precompilado_gtest)
      endif()
    endif()
  endforeach()
endfunction()

# AUTOMOC runs moc's scan for every target and compiles a file of its
# output even where nothing needs moc. It stays on only for the targets
# with a class that needs it: a file of the target, or the header of the
# same name beside one of its sources, declaring Q_OBJECT, Q_GADGET or
# Q_NAMESPACE.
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
