# Precompiled headers: the standard, Qt and GoogleTest headers nearly every file includes are compiled once
# per kind of target and reused by every library and test of that kind (a header compiled for one kind
# is valid only where the same Qt modules and the same flags are in force).
#
# Kinds, by what a target links (directly or through the libraries it links):
#   std      no Qt                 core     Qt Core                 gui      Qt Gui
#   widgets  Qt Widgets            each of them with "_test" when it links GoogleTest
# vorla_precompile_headers() gives every library and object library of the build its kind's header; it
# runs once, after every target is defined.

set(VORLA_PCH_STD <algorithm> <array> <atomic> <chrono> <cmath> <cstdint> <cstring> <functional> <map>
    <memory> <mutex> <optional> <set> <stdexcept> <string> <string_view> <thread> <unordered_map>
    <utility> <vector>)
set(VORLA_PCH_CORE <QByteArray> <QCoreApplication> <QDateTime> <QDir> <QFile> <QFileInfo> <QHash> <QList>
    <QObject> <QPointer> <QProcess> <QRegularExpression> <QSaveFile> <QString> <QStringList>
    <QTemporaryDir> <QTimer> <QVariant>)
set(VORLA_PCH_GUI <QColor> <QFont> <QGuiApplication> <QImage> <QPainter>)
set(VORLA_PCH_WIDGETS <QAction> <QApplication> <QCheckBox> <QComboBox> <QDialog> <QHBoxLayout>
    <QHeaderView> <QLabel> <QLineEdit> <QMenu> <QMessageBox> <QPushButton> <QToolButton> <QTreeWidget>
    <QVBoxLayout> <QWidget>)
set(VORLA_PCH_TEST <gtest/gtest.h>)

option(VORLA_PRECOMPILED_HEADERS "Precompile the common standard, Qt and GoogleTest headers" ON)

# The Qt level ("std", "core", "gui", "widgets") and whether GoogleTest is linked, over the target's
# whole link closure.
function(_vorla_link_kind target out_level out_test)
  set(level 0)
  set(test FALSE)
  set(pending ${target})
  set(visited)
  while(pending)
    list(POP_FRONT pending item)
    # Generator expressions of the link lists ($<LINK_ONLY:x>) name the target inside.
    string(REGEX REPLACE "^\\$<LINK_ONLY:(.*)>$" "\\1" item "${item}")
    if(item IN_LIST visited OR NOT TARGET "${item}")
      continue()
    endif()
    list(APPEND visited "${item}")
    get_target_property(aliased "${item}" ALIASED_TARGET)
    if(aliased)
      list(APPEND pending "${aliased}")
      continue()
    endif()
    if(item STREQUAL "Qt6::Widgets")
      set(level 3)
    elseif(item STREQUAL "Qt6::Gui" AND level LESS 2)
      set(level 2)
    elseif(item STREQUAL "Qt6::Core" AND level LESS 1)
      set(level 1)
    elseif(item MATCHES "^GTest::")
      set(test TRUE)
    endif()
    get_target_property(imported "${item}" IMPORTED)
    if(imported)
      continue() # Qt's and the system's own links are known by the names above
    endif()
    get_target_property(type "${item}" TYPE)
    set(links)
    if(NOT type STREQUAL "INTERFACE_LIBRARY")
      get_target_property(links "${item}" LINK_LIBRARIES)
    endif()
    get_target_property(interface "${item}" INTERFACE_LINK_LIBRARIES)
    foreach(link IN LISTS links interface)
      if(link AND NOT link MATCHES "-NOTFOUND$" AND NOT link MATCHES "^::@")
        list(APPEND pending "${link}")
      endif()
    endforeach()
  endwhile()
  set(names std core gui widgets)
  list(GET names ${level} name)
  set(${out_level} ${name} PARENT_SCOPE)
  set(${out_test} ${test} PARENT_SCOPE)
endfunction()

# The object library that compiles the header of one kind (made on first use).
function(_vorla_pch_host kind level test out_host)
  set(host vorla_pch_${kind})
  if(NOT TARGET ${host})
    set(headers ${VORLA_PCH_STD})
    set(links)
    if(NOT level STREQUAL "std")
      list(APPEND headers ${VORLA_PCH_CORE})
      list(APPEND links Qt6::Core)
    endif()
    if(level STREQUAL "gui" OR level STREQUAL "widgets")
      list(APPEND headers ${VORLA_PCH_GUI})
      list(APPEND links Qt6::Gui)
    endif()
    if(level STREQUAL "widgets")
      list(APPEND headers ${VORLA_PCH_WIDGETS})
      list(APPEND links Qt6::Widgets)
    endif()
    if(test)
      list(APPEND headers ${VORLA_PCH_TEST})
      list(APPEND links GTest::gtest)
    endif()
    set(source "${CMAKE_BINARY_DIR}/pch/${host}.cpp")
    file(CONFIGURE OUTPUT "${source}" CONTENT "// The precompiled header's own compilation unit.\n")
    add_library(${host} OBJECT "${source}")
    target_link_libraries(${host} PRIVATE ${links})
    set_target_properties(${host} PROPERTIES AUTOMOC OFF)
    target_precompile_headers(${host} PRIVATE ${headers})
    if(test)
      vorla_test_compile_options(${host}) # as every target that uses it
    endif()
  endif()
  set(${out_host} ${host} PARENT_SCOPE)
endfunction()

# Every library and object library below `folder`, recursively.
function(_vorla_pch_targets folder out)
  get_property(targets DIRECTORY "${folder}" PROPERTY BUILDSYSTEM_TARGETS)
  get_property(children DIRECTORY "${folder}" PROPERTY SUBDIRECTORIES)
  foreach(child IN LISTS children)
    _vorla_pch_targets("${child}" more)
    list(APPEND targets ${more})
  endforeach()
  set(${out} ${targets} PARENT_SCOPE)
endfunction()

function(vorla_precompile_headers)
  if(NOT VORLA_PRECOMPILED_HEADERS)
    return()
  endif()
  _vorla_pch_targets("${CMAKE_SOURCE_DIR}" targets)
  foreach(target IN LISTS targets)
    get_target_property(type ${target} TYPE)
    if(NOT type MATCHES "^(STATIC_LIBRARY|OBJECT_LIBRARY)$" OR target MATCHES "^vorla_pch_")
      continue()
    endif()
    get_target_property(own ${target} PRECOMPILE_HEADERS)
    get_target_property(reused ${target} PRECOMPILE_HEADERS_REUSE_FROM)
    if(own OR reused)
      continue()
    endif()
    _vorla_link_kind(${target} level test)
    set(kind ${level})
    if(test)
      string(APPEND kind "_test")
    endif()
    _vorla_pch_host(${kind} ${level} ${test} host)
    set_target_properties(${target} PROPERTIES PRECOMPILE_HEADERS_REUSE_FROM ${host})
    if(test)
      # The optimisation must be the header's own (gcc fails on a header of another -O): test code,
      # such as the test helpers' libraries, compiles as the tests do.
      vorla_test_compile_options(${target})
    endif()
    # A header the compiler cannot use is read as text instead: slow, so say so.
    target_compile_options(${target} PRIVATE -Winvalid-pch)
  endforeach()
endfunction()
