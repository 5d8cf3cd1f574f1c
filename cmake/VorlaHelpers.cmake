# Adds every immediate sub-folder of the current source folder that holds a CMakeLists.txt,
# so that a new library or test folder needs no edit of its parent.
function(vorla_add_subfolders)
  file(GLOB children LIST_DIRECTORIES true RELATIVE "${CMAKE_CURRENT_SOURCE_DIR}"
       "${CMAKE_CURRENT_SOURCE_DIR}/*")
  list(SORT children)
  foreach(child IN LISTS children)
    if(IS_DIRECTORY "${CMAKE_CURRENT_SOURCE_DIR}/${child}"
       AND EXISTS "${CMAKE_CURRENT_SOURCE_DIR}/${child}/CMakeLists.txt")
      add_subdirectory("${child}")
    endif()
  endforeach()
endfunction()

# The test code itself is compiled with -O1 in release builds: it compiles in half the time of -O3, and
# the code under test keeps the build's own optimisation.
function(vorla_test_compile_options target)
  target_compile_options(${target} PRIVATE $<$<CONFIG:Release>:-O1>)
endfunction()

# Runs moc for a target only when one of its sources (or the header beside a source) declares a Qt
# meta-object: most tests declare none, and each moc run and its compilation unit cost time.
function(vorla_moc_only_if_needed target)
  foreach(source IN LISTS ARGN)
    get_filename_component(path "${source}" ABSOLUTE)
    string(REGEX REPLACE "\\.[^.]*$" ".h" header "${path}")
    foreach(file IN ITEMS "${path}" "${header}")
      if(EXISTS "${file}")
        file(STRINGS "${file}" declarations REGEX "Q_OBJECT|Q_GADGET|Q_NAMESPACE")
        if(declarations)
          return()
        endif()
      endif()
    endforeach()
  endforeach()
  set_target_properties(${target} PROPERTIES AUTOMOC OFF)
endfunction()

# vorla_add_test(<name> SOURCES <files...> LIBS <targets...> [LABELS <labels...>])
# GoogleTest cases, discovered when ctest runs. Every call of a test folder goes into one test program of
# that folder (<folder>_tests; <folder>_app_tests for the calls that link test_qt_main, whose main runs
# the tests inside a QApplication; the labels, when given, name a program of their own), so that the
# folder's tests link once instead of once a call. <name> is an object library of the call's sources,
# for target_compile_definitions() and add_dependencies() on it; the program that runs them is
# $<TARGET_FILE:$<TARGET_PROPERTY:<name>,VORLA_TEST_PROGRAM>>. A source that several calls list (a helper
# beside the tests) is compiled once. Qt runs on the offscreen platform so that form tests need no
# display.
function(vorla_add_test name)
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS;LABELS" ${ARGN})
  file(RELATIVE_PATH folder "${PROJECT_SOURCE_DIR}/tests" "${CMAKE_CURRENT_SOURCE_DIR}")
  string(REGEX REPLACE "[^A-Za-z0-9_]" "_" program "tests_${folder}")
  set(libs ${ARG_LIBS})
  set(main GTest::gtest_main)
  if("test_qt_main" IN_LIST libs)
    list(REMOVE_ITEM libs test_qt_main)
    list(APPEND libs Qt6::Widgets) # what test_qt_main gave the sources
    set(main test_qt_main)
    string(APPEND program "_app")
  endif()
  if(ARG_LABELS)
    string(JOIN "_" labels ${ARG_LABELS})
    string(APPEND program "_${labels}")
  endif()

  if(NOT TARGET ${program})
    add_executable(${program})
    target_link_libraries(${program} PRIVATE ${main} GTest::gtest GTest::gmock)
    # The program has no sources of its own: its calls' object libraries bring them (and their moc).
    set_target_properties(${program} PROPERTIES RUNTIME_OUTPUT_DIRECTORY "${CMAKE_BINARY_DIR}/tests" AUTOMOC OFF)
    # The environment comes through "cmake -E env" in front of the test: a list-valued ENVIRONMENT
    # property loses all but its first entry on its way through gtest_discover_tests.
    set_target_properties(${program} PROPERTIES CROSSCOMPILING_EMULATOR
      "${CMAKE_COMMAND};-E;env;QT_QPA_PLATFORM=offscreen;VORLA_SOURCE_DIR=${PROJECT_SOURCE_DIR};VORLA_BINARY_DIR=${CMAKE_BINARY_DIR}")
    gtest_discover_tests(${program}
      DISCOVERY_MODE PRE_TEST
      DISCOVERY_TIMEOUT 60
      NO_PRETTY_VALUES
      PROPERTIES LABELS "${ARG_LABELS}")
  endif()

  # The tests themselves; a helper source is an object library of its own, shared by every call that
  # lists it.
  set(sources)
  foreach(source IN LISTS ARG_SOURCES)
    get_filename_component(path "${source}" ABSOLUTE)
    get_filename_component(stem "${source}" NAME_WE)
    if(NOT path MATCHES "\\.(cpp|cc|cxx)$" OR stem MATCHES "Tests?$")
      list(APPEND sources "${path}")
      continue()
    endif()
    # Named by the source's path: a helper of the same name in another folder is another target.
    string(MD5 key "${path}")
    string(SUBSTRING "${key}" 0 12 key)
    set(helper "vorla_test_helper_${stem}_${key}")
    if(NOT TARGET ${helper})
      add_library(${helper} OBJECT "${path}")
      target_link_libraries(${helper} PUBLIC ${libs} GTest::gtest GTest::gmock)
      vorla_test_compile_options(${helper})
      vorla_moc_only_if_needed(${helper} "${path}")
    endif()
    get_target_property(linked ${program} LINK_LIBRARIES)
    if(NOT helper IN_LIST linked)
      target_link_libraries(${program} PRIVATE ${helper})
    endif()
  endforeach()
  add_library(${name} OBJECT ${sources})
  target_link_libraries(${name} PUBLIC ${libs} GTest::gtest GTest::gmock)
  vorla_test_compile_options(${name})
  vorla_moc_only_if_needed(${name} ${sources})
  set_target_properties(${name} PROPERTIES VORLA_TEST_PROGRAM ${program})
  target_link_libraries(${program} PRIVATE ${name})
endfunction()

# vorla_add_library(<name> LIBS <targets...>)
# A static library of every *.cpp and *.h in the current source folder, linked to the given targets. A
# subsystem folder under src/ needs only a CMakeLists.txt with this one call.
function(vorla_add_library name)
  cmake_parse_arguments(ARG "" "" "LIBS" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS "${CMAKE_CURRENT_SOURCE_DIR}/*.cpp" "${CMAKE_CURRENT_SOURCE_DIR}/*.h")
  add_library(${name} STATIC ${sources})
  target_link_libraries(${name} PUBLIC ${ARG_LIBS})
endfunction()
